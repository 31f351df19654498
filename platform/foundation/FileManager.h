#pragma once

#include <QByteArray>
#include <QString>

// Where the application's files live. Everything sits under one home folder:
// $KORVANE_HOME, or the user's data folder + "/Korvane" when it is not set.
// The folders are created on first use.
class FileManager {
public:
    static QString homeDirectory();
    // The container shared with companion programs (store file, device calendars).
    static QString groupContainerDirectory();
    static QString documentsDirectory();
    static QString preferencesDirectory();
    static QString temporaryDirectory();

    // Writes to a temporary file beside the target and renames it over the target, so a
    // reader sees either the old or the new content, never a torn file.
    static bool writeAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
};

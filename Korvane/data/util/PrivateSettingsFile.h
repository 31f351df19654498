#pragma once

#include <QJsonObject>
#include <QString>

// Settings that must never sit in the source or a log (service keys, desk identifiers):
// each value comes from an environment variable or, failing that, from a small JSON file
// of the user's own under the home folder.
class PrivateSettingsFile {
public:
    PrivateSettingsFile() = delete;

    // The file's object (empty when it is missing or unreadable). A file that other users
    // can read is used and pointed out by its name, never its contents; `holds` says what
    // it holds, for that warning.
    static QJsonObject read(const QString& path, const QString& holds);
    // The environment variable when set, else the file's text under the key.
    static QString value(const QJsonObject& file, const char* environmentName, const QString& fileKey);
};

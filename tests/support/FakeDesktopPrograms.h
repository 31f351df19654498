#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// While it lives, PATH is a folder of its own holding only the stand-ins put in it
// (xdg-email, xdg-open, ...), so nothing the application starts reaches the machine's own
// programs. Each stand-in records its arguments, then answers as told.
class FakeDesktopPrograms {
public:
    enum class Answer {
        Accepts, // exits 0: a program took the request
        Refuses, // exits 3, as xdg-open and xdg-email do when no program is there
        Lingers, // keeps running until this object goes, as a helper that waits for its program
    };
    FakeDesktopPrograms();
    ~FakeDesktopPrograms();
    FakeDesktopPrograms(const FakeDesktopPrograms&) = delete;
    FakeDesktopPrograms& operator=(const FakeDesktopPrograms&) = delete;

    void install(const QString& name, Answer answer = Answer::Accepts);
    // Where a program of that name lies in the PATH folder.
    QString path(const QString& name) const;

    // The arguments of the program's last run, once it has recorded them (waiting up to
    // a few seconds); none when it was not run.
    std::optional<QStringList> waitForArguments(const QString& name) const;

private:
    QTemporaryDir folder_;
    QByteArray previousPath_;
};

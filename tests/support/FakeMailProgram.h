#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// While it lives, PATH is a folder of its own: with a stand-in xdg-email that records its
// arguments (Installed), or with no program at all (Missing), so the mail composer's Send
// never reaches the machine's own mail program.
class FakeMailProgram {
public:
    enum class Presence { Installed, Missing };
    explicit FakeMailProgram(Presence presence = Presence::Installed);
    ~FakeMailProgram();
    FakeMailProgram(const FakeMailProgram&) = delete;
    FakeMailProgram& operator=(const FakeMailProgram&) = delete;

    // The arguments of the program's last run, once it has recorded them (waiting up to
    // a few seconds); none when it was not run.
    std::optional<QStringList> waitForArguments() const;

private:
    QTemporaryDir folder_;
    QByteArray previousPath_;
};

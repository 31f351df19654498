#include "tests/support/FakeMailProgram.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {
constexpr int kWaitMilliseconds = 5000;

// Writes its arguments, each ended by a NUL, and renames the record into place only when
// it is whole. Only the shell's builtins and absolute paths: PATH holds nothing else.
const char* const kScript = "#!/bin/bash\n"
                            "printf '%s\\0' \"$@\" > \"${0%/*}/arguments.part\"\n"
                            "/bin/mv \"${0%/*}/arguments.part\" \"${0%/*}/arguments\"\n";
} // namespace

FakeMailProgram::FakeMailProgram(Presence presence) : previousPath_(qgetenv("PATH"))
{
    if (presence == Presence::Installed) {
        QFile script(folder_.filePath(QStringLiteral("xdg-email")));
        script.open(QIODevice::WriteOnly);
        script.write(kScript);
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", folder_.path().toLocal8Bit());
}

FakeMailProgram::~FakeMailProgram()
{
    qputenv("PATH", previousPath_);
}

std::optional<QStringList> FakeMailProgram::waitForArguments() const
{
    const QString record = folder_.filePath(QStringLiteral("arguments"));
    const QDeadlineTimer deadline(kWaitMilliseconds);
    while (!QFile::exists(record)) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(10);
    }
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList arguments;
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    arguments.removeLast(); // after the last NUL
    return arguments;
}

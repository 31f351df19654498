/*
 * Stands in for desktop programs by writing shell scripts to a temporary folder and making that
 * folder the whole PATH. Script and test meet only through files there: the script moves its
 * finished record into place, waitForArguments polls for it, and a file named by kReleased ends a
 * lingering script. PATH belongs to the whole process, so objects that overlap must end in reverse
 * order.
 */
#include "tests/support/FakeDesktopPrograms.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {
constexpr int kWaitMilliseconds = 5000;
const QString kReleased = QStringLiteral("released");

// Writes its arguments, each ended by a NUL, and renames the record into place only when
// it is whole. Only the shell's builtins and absolute paths: PATH holds nothing else.
QByteArray script(const QByteArray& name, FakeDesktopPrograms::Answer answer)
{
    // The shell cuts the last slash and what follows from the script's own path, so
    // /tmp/x/xdg-open gives /tmp/x.
    const QByteArray folder = "\"${0%/*}\"";
    QByteArray text = "#!/bin/bash\n"
                      "printf '%s\\0' \"$@\" > "
        + folder + "/" + name + ".part\n/bin/mv " + folder + "/" + name + ".part " + folder + "/" + name
        + ".arguments\n";
    switch (answer) {
    case FakeDesktopPrograms::Answer::Accepts: text += "exit 0\n"; break;
    case FakeDesktopPrograms::Answer::Refuses: text += "exit 3\n"; break;
    case FakeDesktopPrograms::Answer::Lingers:
        text += "while [ ! -e " + folder + "/" + kReleased.toLatin1() + " ]; do /bin/sleep 0.05; done\n";
        break;
    }
    return text;
}
} // namespace

FakeDesktopPrograms::FakeDesktopPrograms() : previousPath_(qgetenv("PATH"))
{
    qputenv("PATH", folder_.path().toLocal8Bit());
}

FakeDesktopPrograms::~FakeDesktopPrograms()
{
    QFile(path(kReleased)).open(QIODevice::WriteOnly);
    qputenv("PATH", previousPath_);
}

void FakeDesktopPrograms::install(const QString& name, Answer answer)
{
    QFile program(path(name));
    program.open(QIODevice::WriteOnly | QIODevice::Truncate);
    program.write(script(name.toLatin1(), answer));
    // Without the owner's execute bit the script could not be started.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString FakeDesktopPrograms::path(const QString& name) const
{
    return folder_.filePath(name);
}

std::optional<QStringList> FakeDesktopPrograms::waitForArguments(const QString& name) const
{
    const QString record = path(name + QStringLiteral(".arguments"));
    const QDeadlineTimer deadline(kWaitMilliseconds);
    while (!QFile::exists(record)) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(10);
    }
    // The record appears by a rename, so once it exists it is whole and one read is enough.
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList arguments;
    // Two arguments a and b are stored as a, NUL, b, NUL and split into three pieces, the last one
    // empty.
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    arguments.removeLast(); // after the last NUL
    return arguments;
}

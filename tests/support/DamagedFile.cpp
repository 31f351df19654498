/*
 * Makes damaged files for tests by keeping a file's start and replacing the rest with repeatable
 * random bytes, so that its size stays the same.
 */
#include "tests/support/DamagedFile.h"

#include <QFile>
#include <QRandomGenerator>

QByteArray DamagedFile::randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

bool DamagedFile::scrambleAfter(const QString& path, qsizetype kept)
{
    const QByteArray original = contents(path);
    // A file that cannot be read counts as empty and ends here too, since nothing is left to
    // scramble.
    if (original.size() <= kept)
        return false;
    return write(path, original.left(kept) + randomBytes(original.size() - kept));
}

QByteArray DamagedFile::contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool DamagedFile::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

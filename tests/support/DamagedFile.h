#pragma once

#include <QByteArray>
#include <QString>

// Files that only look like what they should be, for tests of what is refused.
class DamagedFile {
public:
    // Bytes that form no known file, the same for the same seed.
    static QByteArray randomBytes(qsizetype size, quint32 seed = 1);
    // Keeps the file's first `kept` bytes and overwrites all after them with random
    // bytes. An SQLite file keeps its 100-byte header, or its first page of 4096 bytes
    // (header and schema), and loses the pages after it.
    static bool scrambleAfter(const QString& path, qsizetype kept);
    static QByteArray contents(const QString& path);
    static bool write(const QString& path, const QByteArray& bytes);
};

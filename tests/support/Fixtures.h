#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The contents of a file in tests/fixtures (empty when it cannot be read, which
// the tests then notice through their expectations).
inline QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(KORVANE_FIXTURES_DIR) + "/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

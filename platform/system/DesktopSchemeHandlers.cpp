/*
 * Builds the paths of the association lists from the XDG variables or their defaults, then reads
 * them line by line until one names a program for the scheme. The lists are read afresh on each
 * call, so a changed association counts at once.
 */
#include "platform/system/DesktopSchemeHandlers.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// A variable set to nothing counts as unset, and empty entries are dropped: "/a::/b" gives /a and
// /b.
QStringList environmentFolders(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString environmentFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? fallback : value;
}

// Whether the list names a program for the association key ("key=program.desktop;").
bool listNamesHandler(const QString& path, const QString& key)
{
    QFile file(path);
    // A list that is missing or unreadable simply names no handler, and the search goes on to the
    // next.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream lines(&file);
    // With the equals sign included, a key cannot match a longer one that begins with it.
    const QString prefix = key + QLatin1Char('=');
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        // "key=;" leaves nothing once the semicolons are removed, so it does not count as naming a
        // program.
        if (line.startsWith(prefix) && !line.mid(prefix.size()).remove(QLatin1Char(';')).trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

QStringList DesktopSchemeHandlers::associationFiles()
{
    const QString home = QDir::homePath();
    QStringList files;
    files << environmentFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config")) + QStringLiteral("/mimeapps.list");
    for (const QString& folder : environmentFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        files << folder + QStringLiteral("/mimeapps.list");
    QStringList dataFolders{environmentFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"))};
    dataFolders << environmentFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& folder : dataFolders) {
        files << folder + QStringLiteral("/applications/mimeapps.list");
        files << folder + QStringLiteral("/applications/mimeinfo.cache");
    }
    return files;
}

bool DesktopSchemeHandlers::hasHandlerForScheme(const QString& scheme)
{
    if (scheme.isEmpty())
        return false;
    // Schemes ignore letter case but the comparison with the lists does not, so "MAILTO" is looked
    // up as "x-scheme-handler/mailto".
    const QString key = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    for (const QString& path : associationFiles()) {
        if (listNamesHandler(path, key))
            return true;
    }
    return false;
}

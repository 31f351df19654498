/*
 * Turns a list of possible plugin files into one usable interface pointer. The paths are tried in
 * order and the first file whose root object offers the interface wins. A path that does not exist
 * is passed over without a log line, while a file that exists but fails is logged before the next
 * is tried.
 */
#include "platform/foundation/ModuleLoader.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

QStringList ModuleLoader::candidates(const QString& builtModule)
{
    return {QCoreApplication::applicationDirPath() + '/' + QFileInfo(builtModule).fileName(), builtModule};
}

void* ModuleLoader::loadInterface(const QStringList& candidates, const char* interfaceId, const QString& name,
                                  const QString& without)
{
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        QPluginLoader loader(path);
        QObject* instance = loader.instance();
        // qt_metacast matches the interface id and returns a pointer already adjusted to that
        // interface, so load() can cast the void* straight back.
        if (void* offered = instance ? instance->qt_metacast(interfaceId) : nullptr)
            return offered;
        const QString why = instance ? QStringLiteral("it offers no %1").arg(QString::fromLatin1(interfaceId))
                                     : loader.errorString();
        Log::warning(QStringLiteral("%1 module %2 cannot be loaded: %3").arg(name, path, why));
    }
    Log::warning(QStringLiteral("no %1 module loads (looked for %2): %3").arg(name, candidates.join(", "), without));
    return nullptr;
}

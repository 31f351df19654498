#include "platform/media/MediaModule.h"

#include "platform/foundation/Log.h"
#include "platform/media/MediaEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

MediaEngine* MediaModule::engine()
{
    static MediaEngine* const loaded = load(candidates());
    return loaded;
}

MediaEngine* MediaModule::load(const QStringList& candidates)
{
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // Never unloaded: what the engine made may live until the process ends.
        QPluginLoader loader(path);
        if (auto* engine = qobject_cast<MediaEngine*>(loader.instance()))
            return engine;
        Log::write(QStringLiteral("media module %1 cannot be loaded: %2").arg(path, loader.errorString()));
    }
    Log::write(QStringLiteral("no media module loads (looked for %1): nothing plays").arg(candidates.join(", ")));
    return nullptr;
}

QStringList MediaModule::candidates()
{
    const QString built = QStringLiteral(PLATFORM_MEDIA_ENGINE_MODULE);
    return {QCoreApplication::applicationDirPath() + '/' + QFileInfo(built).fileName(), built};
}

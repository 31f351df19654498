/*
 * Finds and opens the media engine's module once per process: the static in engine() keeps the
 * first result, so a failed load stays nullptr and is not tried again.
 */
#include "platform/media/MediaModule.h"

#include "platform/foundation/ModuleLoader.h"
#include "platform/media/MediaEngine.h"

MediaEngine* MediaModule::engine()
{
    static MediaEngine* const loaded = load(candidates());
    return loaded;
}

MediaEngine* MediaModule::load(const QStringList& candidates)
{
    return ModuleLoader::load<MediaEngine>(candidates, QStringLiteral("media"), QStringLiteral("nothing plays"));
}

QStringList MediaModule::candidates()
{
    return ModuleLoader::candidates(QStringLiteral(PLATFORM_MEDIA_ENGINE_MODULE));
}

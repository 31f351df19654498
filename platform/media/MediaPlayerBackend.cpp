/*
 * Asks MediaModule for the engine on each call and falls back to a player whose items fail when
 * there is none.
 */
#include "platform/media/MediaPlayerBackend.h"

#include "platform/media/MediaEngine.h"
#include "platform/media/MediaModule.h"
#include "platform/media/UnavailablePlayerBackend.h"

std::unique_ptr<MediaPlayerBackend> MediaPlayerBackend::makeDefault()
{
    if (MediaEngine* engine = MediaModule::engine())
        return engine->makePlayerBackend();
    return std::make_unique<UnavailablePlayerBackend>();
}

#include "platform/media/MediaPlayerBackend.h"

#include "platform/media/QtMediaPlayerBackend.h"

std::unique_ptr<MediaPlayerBackend> MediaPlayerBackend::makeDefault()
{
    return std::make_unique<QtMediaPlayerBackend>();
}

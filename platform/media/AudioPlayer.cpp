#include "platform/media/AudioPlayer.h"

#include "platform/media/MediaAudioPlayer.h"

namespace {
AudioPlayer::Factory& replacedFactory()
{
    static AudioPlayer::Factory factory;
    return factory;
}
}

std::unique_ptr<AudioPlayer> AudioPlayer::playerWithContentsOfFile(const QString& path, QString* error)
{
    if (const Factory& factory = replacedFactory())
        return factory(path, error);
    return MediaAudioPlayer::make(path, error);
}

void AudioPlayer::setFactory(Factory factory)
{
    replacedFactory() = std::move(factory);
}

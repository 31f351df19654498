/*
 * Chooses who makes an audio player: a replacement factory if one is set, otherwise the media
 * engine. If there is no engine, the result is nullptr and a reason.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/media/MediaEngine.h"
#include "platform/media/MediaModule.h"

namespace {
AudioPlayer::Factory& replacedFactory()
{
    // Starts as an empty function, which tests as false and so leaves the choice to the engine.
    static AudioPlayer::Factory factory;
    return factory;
}
}

std::unique_ptr<AudioPlayer> AudioPlayer::playerWithContentsOfFile(const QString& path, QString* error)
{
    if (const Factory& factory = replacedFactory())
        return factory(path, error);
    if (MediaEngine* engine = MediaModule::engine())
        return engine->makeAudioPlayer(path, error);
    if (error)
        *error = QStringLiteral("There is no audio output.");
    return nullptr;
}

void AudioPlayer::setFactory(Factory factory)
{
    replacedFactory() = std::move(factory);
}

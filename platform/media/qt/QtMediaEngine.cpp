/*
 * Connects the engine interface to the Qt Multimedia classes, each call making a new object that
 * the caller owns. Audio players and sampled sounds can come back as nullptr, so callers check
 * them; a player backend reports its failures through its events.
 */
#include "platform/media/qt/QtMediaEngine.h"

#include "platform/media/qt/MediaAudioPlayer.h"
#include "platform/media/qt/QtMediaPlayerBackend.h"
#include "platform/media/qt/QtSampledSound.h"

#include <QAudioDevice>
#include <QMediaDevices>

std::unique_ptr<AudioPlayer> QtMediaEngine::makeAudioPlayer(const QString& path, QString* error)
{
    return MediaAudioPlayer::make(path, error);
}

std::unique_ptr<MediaPlayerBackend> QtMediaEngine::makePlayerBackend()
{
    return std::make_unique<QtMediaPlayerBackend>();
}

bool QtMediaEngine::hasAudioOutput() const
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

std::unique_ptr<SampledSound> QtMediaEngine::playSamples(int sampleRate, int channels, const QByteArray& samples)
{
    return QtSampledSound::play(sampleRate, channels, samples);
}

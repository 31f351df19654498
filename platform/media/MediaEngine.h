#pragma once

#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaPlayerBackend.h"
#include "platform/media/SampledSound.h"

#include <QByteArray>
#include <QtPlugin>

#include <memory>

// What the system's media framework gives the platform: audio players, video playback and
// short sampled sounds. It lives in a module of its own that MediaModule opens on first
// use, so a start that plays nothing loads neither the framework nor its audio libraries.
class MediaEngine {
public:
    virtual ~MediaEngine() = default;

    // nullptr with the reason in error when the file is missing or there is no output.
    virtual std::unique_ptr<AudioPlayer> makeAudioPlayer(const QString& path, QString* error) = 0;
    virtual std::unique_ptr<MediaPlayerBackend> makePlayerBackend() = 0;
    virtual bool hasAudioOutput() const = 0;
    // Plays 16-bit samples in the machine's byte order once on the default output;
    // nullptr when that output cannot play them.
    virtual std::unique_ptr<SampledSound> playSamples(int sampleRate, int channels, const QByteArray& samples) = 0;
};

#define MediaEngine_iid "platform.media.MediaEngine/1"
Q_DECLARE_INTERFACE(MediaEngine, MediaEngine_iid)

#pragma once

#include "platform/media/MediaEngine.h"

#include <QObject>

// The media engine on Qt Multimedia, the one class the module exports.
class QtMediaEngine : public QObject, public MediaEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MediaEngine_iid)
    Q_INTERFACES(MediaEngine)
public:
    std::unique_ptr<AudioPlayer> makeAudioPlayer(const QString& path, QString* error) override;
    std::unique_ptr<MediaPlayerBackend> makePlayerBackend() override;
    bool hasAudioOutput() const override;
    std::unique_ptr<SampledSound> playSamples(int sampleRate, int channels, const QByteArray& samples) override;
};

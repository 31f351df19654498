#pragma once

#include "platform/media/AudioPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

// The audio player on QtMultimedia: the default audio output, the file as the source.
class MediaAudioPlayer : public AudioPlayer {
public:
    // nullptr with the reason in error when the file is missing or there is no output.
    static std::unique_ptr<AudioPlayer> make(const QString& path, QString* error);
    ~MediaAudioPlayer() override;

    void play() override;
    void stop() override;
    bool isPlaying() const override;

private:
    explicit MediaAudioPlayer(const QString& path);
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

#pragma once

#include "platform/media/MediaPlayerBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QVideoSink>

// The media player on QtMultimedia. Qt 6.4 picks its GStreamer backend by default, which
// decodes nothing without GStreamer's plugin packages; the FFmpeg backend decodes with the
// libavcodec the library depends on anyway, also offscreen, so it is chosen unless
// QT_MEDIA_BACKEND says otherwise. Frames arrive as images through a video sink.
class QtMediaPlayerBackend : public QObject, public MediaPlayerBackend {
    Q_OBJECT
public:
    QtMediaPlayerBackend();
    ~QtMediaPlayerBackend() override;

    void setEvents(Events events) override { events_ = std::move(events); }
    void replaceItem(const QUrl& url) override;
    bool hasItem() const override { return !player_.source().isEmpty(); }
    ItemStatus itemStatus() const override { return status_; }
    bool isPlaybackLikelyToKeepUp() const override;
    bool isPlaybackBufferEmpty() const override;

    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void seek(qint64 milliseconds) override { player_.setPosition(milliseconds); }
    qint64 currentTime() const override { return hasItem() ? player_.position() : 0; }
    qint64 duration() const override { return player_.duration(); }

    bool isMuted() const override { return audio_.isMuted(); }
    void setMuted(bool muted) override { audio_.setMuted(muted); }

private:
    static bool chooseFfmpegBackend();
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void errorOccurred(const QString& text);
    void setStatus(ItemStatus status);

    bool backendChosen_ = chooseFfmpegBackend();
    QMediaPlayer player_;
    QVideoSink sink_;
    QAudioOutput audio_;
    Events events_;
    ItemStatus status_ = ItemStatus::Unknown;
};

#pragma once

#include "Korvane/onboarding/SCNVideoPlayerDelegate.h"
#include "platform/media/MediaPlayerBackend.h"
#include "platform/ui/WeakDelegate.h"

#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>

// A small reusable video player over a media player backend: it follows its item into
// the states below, loops on request, and plays silently beside other programs' sound or
// with sound of its own. A failed item is dropped; the next play makes it again. Main
// thread only; its 0.1 s timer runs on the main queue (a VirtualTime drives it in tests).
class SCNVideoPlayer : public QObject {
    Q_OBJECT
public:
    enum State : unsigned { Loading = 0, Playing = 1, Paused = 2, Stopped = 3, Stalled = 4, Failed = 5 };
    enum AudioMode : unsigned { AmbientMuted = 0, Playback = 1 };
    static constexpr double kTimerInterval = 0.1;

    SCNVideoPlayer() = delete;
    explicit SCNVideoPlayer(QUrl url, std::unique_ptr<MediaPlayerBackend> backend = MediaPlayerBackend::makeDefault());
    ~SCNVideoPlayer() override;

    SCNVideoPlayerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(SCNVideoPlayerDelegate* delegate) { delegate_ = delegate; }

    QUrl url() const { return url_; }
    MediaPlayerBackend& avPlayer() const { return *backend_; }
    bool hasItem() const { return backend_->hasItem(); }
    unsigned state() const { return state_; }
    bool isLooping() const { return looping_; }
    void setLooping(bool looping) { looping_ = looping; }
    unsigned audioMode() const { return audioMode_; }
    // 0: ambient and muted; 1: playback with sound; other values change nothing.
    void setAudioMode(unsigned mode);
    // The last frame shown; none before the first.
    QImage currentFrame() const { return frame_; }

    void play();
    void pause();
    void stop();
    void replay();
    void seekToStart();
    // In seconds; 0 while the item's length is unknown or there is none.
    double getDuration() const;

signals:
    void videoFrameChanged();

private:
    void setItem(const QUrl& url);
    void setState(unsigned state);
    void applyAudioMode();
    void startTimer();
    void stopTimer() { ++timerGeneration_; }
    void scheduleTick(unsigned generation);
    void tick(unsigned generation);
    void playedToEnd();
    void fail();
    void stalled();
    void itemStatusChanged(MediaPlayerBackend::ItemStatus status);
    void bufferChanged();
    void frameChanged(const QImage& frame);

    QUrl url_;
    std::unique_ptr<MediaPlayerBackend> backend_;
    WeakDelegate<SCNVideoPlayerDelegate> delegate_;
    unsigned state_ = Loading;
    bool looping_ = false;
    unsigned audioMode_ = Playback;
    qint64 lastTimeValue_ = 0;
    unsigned timerGeneration_ = 0;
    QImage frame_;
};

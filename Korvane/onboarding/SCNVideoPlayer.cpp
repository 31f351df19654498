/*
 * Turns caller commands and backend events into one playback state. While an item is Loading, play
 * starts a polling timer, and the first tick that sees the item's time move sets Playing. Backend
 * events report the end of the item, a failure or a stall, and a buffer that has recovered resumes
 * a stalled item. State changes made through setState reach the delegate; setItem writes Loading
 * directly, so a load is not announced.
 */
#include "Korvane/onboarding/SCNVideoPlayer.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/AudioSession.h"

SCNVideoPlayer::SCNVideoPlayer(QUrl url, std::unique_ptr<MediaPlayerBackend> backend)
    : url_(std::move(url)), backend_(std::move(backend))
{
    // The handlers are set before the first item, so a failure reported while it is being made
    // still reaches fail. They capture this, which is why the destructor clears them.
    backend_->setEvents(
        {.playedToEnd = [this] { playedToEnd(); },
         .failedToPlayToEnd = [this](const QString&) { fail(); },
         .playbackStalled = [this] { stalled(); },
         .itemStatusChanged = [this](MediaPlayerBackend::ItemStatus status) { itemStatusChanged(status); },
         .bufferChanged = [this] { bufferChanged(); },
         .videoFrameChanged = [this](const QImage& frame) { frameChanged(frame); }});
    setItem(url_);
    // Without a source there is nothing to play, as after a failure.
    if (url_.isEmpty())
        state_ = Failed;
}

SCNVideoPlayer::~SCNVideoPlayer()
{
    // The delegate and the handlers go before the backend is paused and emptied, so that teardown
    // cannot call out to the delegate or back into this object.
    delegate_ = nullptr;
    stopTimer();
    backend_->setEvents({});
    backend_->pause();
    backend_->replaceItem({});
}

void SCNVideoPlayer::setItem(const QUrl& url)
{
    // Before the item is made: a backend may fail it at once.
    if (!url.isEmpty())
        state_ = Loading;
    backend_->replaceItem(url);
}

void SCNVideoPlayer::setState(unsigned state)
{
    if (state == state_)
        return;
    state_ = state;
    if (delegate_)
        delegate_->videoPlayerDidChangeState(*this, state);
}

void SCNVideoPlayer::setAudioMode(unsigned mode)
{
    audioMode_ = mode;
    applyAudioMode();
}

void SCNVideoPlayer::applyAudioMode()
{
    if (audioMode_ == Playback) {
        AudioSession::sharedInstance().setCategory(AudioSession::Category::Playback);
        backend_->setMuted(false);
    } else if (audioMode_ == AmbientMuted) {
        AudioSession::sharedInstance().setCategory(AudioSession::Category::Ambient);
        backend_->setMuted(true);
    }
}

void SCNVideoPlayer::play()
{
    if (delegate_)
        delegate_->willPlay(*this);
    // fail dropped the item but kept url_, so playing again rebuilds it from there and passes
    // through Loading once more.
    if (state_ == Failed) {
        setItem(url_);
        // No source, or one that failed as it was made: nothing to play.
        if (state_ == Failed)
            return;
    }
    if (state_ == Loading)
        startTimer();
    if (state_ == Playing)
        return;
    applyAudioMode();
    backend_->play();
    // A loading item has been told to play but stays Loading here; tick makes the change once time
    // advances.
    if (state_ != Loading)
        setState(Playing);
}

void SCNVideoPlayer::startTimer()
{
    // Raising the generation cancels a queued tick without needing a handle to it: one queued with
    // generation 4 returns at once when the current generation is 5.
    stopTimer();
    lastTimeValue_ = 0;
    scheduleTick(timerGeneration_);
}

void SCNVideoPlayer::scheduleTick(unsigned generation)
{
    DispatchQueue::main().after(kTimerInterval, this, [this, generation] { tick(generation); });
}

// Loading ends once the item's time is seen to move.
void SCNVideoPlayer::tick(unsigned generation)
{
    if (generation != timerGeneration_)
        return;
    const qint64 time = backend_->hasItem() ? backend_->currentTime() : 0;
    // With a last time of 0, a reading of 0 schedules another tick, while a reading of 120 ends
    // Loading.
    const bool advanced = time > lastTimeValue_ && state_ == Loading;
    lastTimeValue_ = time;
    if (advanced) {
        stopTimer();
        setState(Playing);
        return;
    }
    scheduleTick(generation);
}

void SCNVideoPlayer::pause()
{
    stopTimer();
    backend_->pause();
    // Pausing during Loading stops the timer but keeps the state, so the next play starts polling
    // again.
    if (state_ == Playing || state_ == Stalled)
        setState(Paused);
}

void SCNVideoPlayer::stop()
{
    backend_->pause();
    seekToStart();
    // Failed is kept because play relies on it to know that the item must be made again.
    if (state_ != Failed)
        setState(Stopped);
}

void SCNVideoPlayer::seekToStart()
{
    backend_->seek(0);
    lastTimeValue_ = 0;
}

void SCNVideoPlayer::replay()
{
    seekToStart();
    play();
}

double SCNVideoPlayer::getDuration() const
{
    // The backend counts in milliseconds: 4000 becomes 4.0.
    return backend_->hasItem() ? backend_->duration() / 1000.0 : 0;
}

void SCNVideoPlayer::playedToEnd()
{
    lastTimeValue_ = 0;
    // Stopped has to be set before the replay, since play returns early while the state is
    // Playing.
    setState(Stopped);
    if (looping_)
        replay();
    if (delegate_)
        delegate_->didPlayToEndTime(*this);
}

void SCNVideoPlayer::fail()
{
    stopTimer();
    backend_->pause();
    seekToStart();
    setState(Failed);
    // An empty URL leaves the state alone, so Failed survives the removal of the item.
    setItem({});
}

void SCNVideoPlayer::stalled()
{
    setState(Stalled);
}

void SCNVideoPlayer::itemStatusChanged(MediaPlayerBackend::ItemStatus status)
{
    if (status == MediaPlayerBackend::ItemStatus::Failed)
        fail();
    if (delegate_)
        delegate_->videoPlayerDidChangePlayerItemStatus(*this, status);
}

void SCNVideoPlayer::bufferChanged()
{
    if (state_ == Stalled && backend_->isPlaybackLikelyToKeepUp())
        play();
    if (delegate_)
        delegate_->videoPlayerDidChangePlaybackStatus(*this);
}

void SCNVideoPlayer::frameChanged(const QImage& frame)
{
    frame_ = frame;
    emit videoFrameChanged();
}

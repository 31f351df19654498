/*
 * Turns QMediaPlayer's signals into the backend's events. Media statuses and errors pass through
 * setStatus, which decides whether the item's status changes, while frames go from the sink
 * straight to the handler as images. The backend variable has to be set before player_ is
 * constructed, which the order of the members ensures.
 */
#include "platform/media/qt/QtMediaPlayerBackend.h"

#include <QVideoFrame>

namespace {
template <class... Args, class Event>
void send(const Event& event, Args&&... args)
{
    // An event without a handler is dropped, as calling an empty std::function would throw.
    if (event)
        event(std::forward<Args>(args)...);
}
}

bool QtMediaPlayerBackend::chooseFfmpegBackend()
{
    // Read once, when the first player of the process is made.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // The result only gives backendChosen_ an initializer, so that this runs ahead of player_.
    return true;
}

QtMediaPlayerBackend::QtMediaPlayerBackend()
{
    player_.setVideoSink(&sink_);
    player_.setAudioOutput(&audio_);
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, &QtMediaPlayerBackend::mediaStatusChanged);
    connect(&player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) { errorOccurred(text); });
    connect(&sink_, &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame& frame) { send(events_.videoFrameChanged, frame.toImage()); });
}

QtMediaPlayerBackend::~QtMediaPlayerBackend()
{
    // Cleared first, so that stopping the player calls no handler while the object is being
    // destroyed.
    events_ = {};
    player_.stop();
}

void QtMediaPlayerBackend::replaceItem(const QUrl& url)
{
    // Reset before the source changes: setStatus lets nothing follow Failed, so a new item would
    // otherwise inherit the old one's failure.
    status_ = ItemStatus::Unknown;
    player_.stop();
    player_.setSource(url);
}

bool QtMediaPlayerBackend::isPlaybackLikelyToKeepUp() const
{
    const auto status = player_.mediaStatus();
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia
        || status == QMediaPlayer::EndOfMedia;
}

bool QtMediaPlayerBackend::isPlaybackBufferEmpty() const
{
    const auto status = player_.mediaStatus();
    return status == QMediaPlayer::StalledMedia || status == QMediaPlayer::LoadingMedia;
}

void QtMediaPlayerBackend::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia: setStatus(ItemStatus::ReadyToPlay); break;
    // A failed item has no buffer to report, so bufferChanged is not sent.
    case QMediaPlayer::InvalidMedia: setStatus(ItemStatus::Failed); return;
    case QMediaPlayer::EndOfMedia: send(events_.playedToEnd); return;
    case QMediaPlayer::StalledMedia: send(events_.playbackStalled); break;
    default: break;
    }
    send(events_.bufferChanged);
}

void QtMediaPlayerBackend::errorOccurred(const QString& text)
{
    // Before the item was ready the error is its status; afterwards, a failed playback.
    if (status_ == ItemStatus::ReadyToPlay)
        send(events_.failedToPlayToEnd, text);
    else
        setStatus(ItemStatus::Failed);
}

void QtMediaPlayerBackend::setStatus(ItemStatus status)
{
    // A failed item stays failed: Qt 6.4's FFmpeg backend reports a file it could not
    // open as loaded right after the error.
    if (status == status_ || status_ == ItemStatus::Failed)
        return;
    status_ = status;
    send(events_.itemStatusChanged, status);
}

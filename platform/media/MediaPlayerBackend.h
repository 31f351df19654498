#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// What a video player needs from the system's media player: one item (the source being
// played) at a time, transport, the item's status and buffer flags, its events, the
// current time and muting. Events always concern the current item; replacing the item
// makes later events follow the new one. Main thread only.
class MediaPlayerBackend {
public:
    enum class ItemStatus { Unknown, ReadyToPlay, Failed };

    struct Events {
        std::function<void()> playedToEnd;
        std::function<void(const QString& error)> failedToPlayToEnd;
        std::function<void()> playbackStalled;
        std::function<void(ItemStatus)> itemStatusChanged;
        // playbackLikelyToKeepUp or playbackBufferEmpty changed.
        std::function<void()> bufferChanged;
        std::function<void(const QImage& frame)> videoFrameChanged;
    };

    virtual ~MediaPlayerBackend() = default;

    // The QtMultimedia player (its FFmpeg backend, see qt/QtMediaPlayerBackend), or one whose
    // items all fail when the media engine cannot be loaded.
    static std::unique_ptr<MediaPlayerBackend> makeDefault();

    virtual void setEvents(Events events) = 0;
    // A new item made from the address, or none for an empty one.
    virtual void replaceItem(const QUrl& url) = 0;
    virtual bool hasItem() const = 0;
    virtual ItemStatus itemStatus() const = 0;
    virtual bool isPlaybackLikelyToKeepUp() const = 0;
    virtual bool isPlaybackBufferEmpty() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 milliseconds) = 0;
    // Of the current item; 0 without one.
    virtual qint64 currentTime() const = 0;
    virtual qint64 duration() const = 0;

    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;
};

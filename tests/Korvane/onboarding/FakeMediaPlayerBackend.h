#pragma once

#include "platform/media/MediaPlayerBackend.h"

#include <QStringList>

// A media player whose time, status and events the test sets; it records the calls.
class FakeMediaPlayerBackend : public MediaPlayerBackend {
public:
    struct Record {
        QStringList calls;
        qint64 time = 0;
        bool likelyToKeepUp = true;
        bool muted = false;
        ItemStatus status = ItemStatus::Unknown;
        QUrl item;
        Events events;
    };
    // The record stays with the test when the player takes the backend.
    explicit FakeMediaPlayerBackend(Record& record) : record_(record) {}

    void setEvents(Events events) override { record_.events = std::move(events); }
    void replaceItem(const QUrl& url) override;
    bool hasItem() const override { return !record_.item.isEmpty(); }
    ItemStatus itemStatus() const override { return record_.status; }
    bool isPlaybackLikelyToKeepUp() const override { return record_.likelyToKeepUp; }
    bool isPlaybackBufferEmpty() const override { return !record_.likelyToKeepUp; }
    void play() override { record_.calls << QStringLiteral("play"); }
    void pause() override { record_.calls << QStringLiteral("pause"); }
    void seek(qint64 milliseconds) override;
    qint64 currentTime() const override { return record_.time; }
    qint64 duration() const override { return 4000; }
    bool isMuted() const override { return record_.muted; }
    void setMuted(bool muted) override { record_.muted = muted; }

private:
    Record& record_;
};

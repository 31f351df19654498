#pragma once

#include "platform/media/MediaPlayerBackend.h"

// The player when the media engine cannot be loaded: every item fails as it is made, as a
// file the system cannot decode would, so video screens show their failed state.
class UnavailablePlayerBackend : public MediaPlayerBackend {
public:
    void setEvents(Events events) override { events_ = std::move(events); }
    void replaceItem(const QUrl& url) override;
    bool hasItem() const override { return hasItem_; }
    ItemStatus itemStatus() const override { return hasItem_ ? ItemStatus::Failed : ItemStatus::Unknown; }
    bool isPlaybackLikelyToKeepUp() const override { return false; }
    bool isPlaybackBufferEmpty() const override { return false; }

    void play() override {}
    void pause() override {}
    void seek(qint64) override {}
    qint64 currentTime() const override { return 0; }
    qint64 duration() const override { return 0; }

    bool isMuted() const override { return muted_; }
    void setMuted(bool muted) override { muted_ = muted; }

private:
    Events events_;
    bool hasItem_ = false;
    bool muted_ = false;
};

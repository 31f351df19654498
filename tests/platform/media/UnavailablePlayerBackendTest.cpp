#include "platform/media/UnavailablePlayerBackend.h"

#include <gtest/gtest.h>

namespace {

// Without the media engine a video's item fails as it is made, so its screen shows the
// failed state instead of waiting for frames that never come.
TEST(UnavailablePlayerBackendTest, EveryItemFailsAtOnceAndAnEmptyOneLeavesNoItem)
{
    UnavailablePlayerBackend backend;
    QList<MediaPlayerBackend::ItemStatus> heard;
    MediaPlayerBackend::Events events;
    events.itemStatusChanged = [&heard](MediaPlayerBackend::ItemStatus status) { heard << status; };
    backend.setEvents(events);
    backend.replaceItem(QUrl::fromLocalFile(QStringLiteral("/clip.mp4")));
    EXPECT_TRUE(backend.hasItem());
    EXPECT_EQ(backend.itemStatus(), MediaPlayerBackend::ItemStatus::Failed);
    EXPECT_EQ(heard, QList{MediaPlayerBackend::ItemStatus::Failed});

    backend.play();
    EXPECT_EQ(backend.currentTime(), 0);
    backend.replaceItem({});
    EXPECT_FALSE(backend.hasItem());
    EXPECT_EQ(backend.itemStatus(), MediaPlayerBackend::ItemStatus::Unknown);
    EXPECT_EQ(heard.size(), 1);
}

} // namespace

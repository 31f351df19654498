/*
 * Plays a small generated clip through the default player backend and checks what it reports. The
 * fixture makes a backend for each test and connects its callbacks to a Heard, which keeps the
 * events in order and the latest frame. Callbacks arrive while the main queue runs, so the tests
 * pump that queue until a condition holds before they compare anything.
 */
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/MediaPlayerBackend.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A one-second clip of ffmpeg's test picture, made once for the whole test program.
QString testClip()
{
    static QTemporaryDir folder;
    // The initialiser runs on the first call and later calls reuse the path. It needs the folder,
    // so the folder is declared first.
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("clip.mp4"));
        QProcess::execute(QStringLiteral(KORVANE_FFMPEG),
                          {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=15", "-t", "1", "-c:v",
                           "mpeg4", file});
        return file;
    }();
    return path;
}

// What the backend reported, in order.
struct Heard {
    QStringList events;
    QImage frame;
    // The callbacks write into this very object, so a copy of it would hear nothing.
    MediaPlayerBackend::Events recorder()
    {
        return {.playedToEnd = [this] { events << "end"; },
                .failedToPlayToEnd = [this](const QString&) { events << "failed"; },
                .playbackStalled = [this] { events << "stalled"; },
                .itemStatusChanged =
                    [this](MediaPlayerBackend::ItemStatus status) {
                        // Any status other than Failed is written down as ready.
                        events << (status == MediaPlayerBackend::ItemStatus::Failed ? "status failed" : "status ready");
                    },
                .bufferChanged = {},
                .videoFrameChanged = [this](const QImage& image) { frame = image; }};
    }
};

class QtMediaPlayerBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The exit code of ffmpeg is not looked at, so a clip that could not be made shows up
        // here.
        ASSERT_TRUE(QFile::exists(testClip()));
        backend->setEvents(heard.recorder());
    }
    std::unique_ptr<MediaPlayerBackend> backend = MediaPlayerBackend::makeDefault();
    Heard heard;
};

TEST_F(QtMediaPlayerBackendTest, PlaysAClipOffscreenToItsEndWithFramesAndAdvancingTime)
{
    backend->replaceItem(QUrl::fromLocalFile(testClip()));
    backend->setMuted(true);
    backend->play();
    // Time and picture may start in either order, so the wait asks for both.
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return backend->currentTime() > 0 && !heard.frame.isNull(); }));
    EXPECT_EQ(backend->itemStatus(), MediaPlayerBackend::ItemStatus::ReadyToPlay);
    EXPECT_EQ(heard.frame.size(), QSize(160, 120));
    EXPECT_TRUE(backend->isPlaybackLikelyToKeepUp());
    EXPECT_TRUE(backend->isMuted());
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return heard.events.contains("end"); }));
    EXPECT_EQ(heard.events.first(), "status ready");
    // The duration is in milliseconds: the one-second clip may report 900 to 1100.
    EXPECT_NEAR(double(backend->duration()), 1000, 100);
}

TEST_F(QtMediaPlayerBackendTest, AMissingFileFailsItsItem)
{
    backend->replaceItem(QUrl::fromLocalFile(testClip() + ".missing"));
    backend->play();
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return !heard.events.isEmpty(); }));
    // Draining the queue after the first event lets a repeated failure or a stray end event
    // arrive, which the exact comparison below would then catch.
    ASSERT_TRUE(DispatchQueue::main().runUntilIdle());
    EXPECT_EQ(heard.events, QStringList{"status failed"});
    EXPECT_EQ(backend->itemStatus(), MediaPlayerBackend::ItemStatus::Failed);
}

TEST_F(QtMediaPlayerBackendTest, ReplacingTheItemWithNoneLeavesNoItemAndNoTime)
{
    backend->replaceItem(QUrl::fromLocalFile(testClip()));
    ASSERT_TRUE(backend->hasItem());
    backend->replaceItem({});
    EXPECT_FALSE(backend->hasItem());
    EXPECT_EQ(backend->currentTime(), 0);
}

} // namespace

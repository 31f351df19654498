/*
 * Checks the player's state machine without real media or real waiting. A test changes the shared
 * record, fires the events that the player installed in the fake backend, or advances the virtual
 * clock so that the player's timer runs. It then compares the player's state, what the delegate
 * heard and which calls reached the backend. Most state changes are rows of one table, each with a
 * setup, an action and the expected outcome; longer sequences have tests of their own.
 */
#include "Korvane/onboarding/SCNVideoPlayer.h"
#include "FakeMediaPlayerBackend.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/media/AudioSession.h"

#include <gtest/gtest.h>

namespace {

using Status = MediaPlayerBackend::ItemStatus;

// Hears the player's states and ends, in order.
class Listener : public SCNVideoPlayerDelegate {
public:
    QStringList heard;
    void videoPlayerDidChangeState(SCNVideoPlayer&, unsigned state) override
    {
        // The numbers are the player's state values; the table below pairs 1 with Playing, 2 with
        // Paused, 3 with Stopped, 4 with Stalled and 5 with Failed.
        heard << QStringLiteral("state %1").arg(state);
    }
    void didPlayToEndTime(SCNVideoPlayer&) override { heard << QStringLiteral("end"); }
};

// The members are public because the table's lambdas are not members of the fixture and still need
// to reach them.
class SCNVideoPlayerTest : public ::testing::Test {
public:
    // The delegate is set once the player exists, so a state taken during construction is never
    // heard.
    SCNVideoPlayerTest() { player.setDelegate(&listener); }
    // Plays until the timer has seen the time move: the player is playing.
    void startPlaying()
    {
        player.play();
        record.time = 100;
        time.advance(SCNVideoPlayer::kTimerInterval);
        ASSERT_EQ(player.state(), SCNVideoPlayer::Playing);
        // Both logs are emptied so that a test sees only what its own action causes, not the way
        // into Playing.
        listener.heard.clear();
        record.calls.clear();
    }
    void fail()
    {
        // Only the event carries the failure; record.status keeps its old value, so the player has
        // to act on the event's argument.
        record.events.itemStatusChanged(Status::Failed);
        listener.heard.clear();
        record.calls.clear();
    }

    VirtualTime time;
    // Must be declared before player, whose backend keeps a reference to this record for as long
    // as it lives.
    FakeMediaPlayerBackend::Record record;
    SCNVideoPlayer player{QUrl::fromLocalFile(QStringLiteral("/videos/intro.mp4")),
                          std::make_unique<FakeMediaPlayerBackend>(record)};
    Listener listener;
};

// One table row: before brings the player into its starting state, act does the one thing under
// test, and state and heard are what must follow from act alone.
struct Transition {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(SCNVideoPlayerTest&)> before;
    std::function<void(SCNVideoPlayerTest&)> act;
    unsigned state;
    QStringList heard;
};

class SCNVideoPlayerTransitions : public SCNVideoPlayerTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(SCNVideoPlayerTransitions, EndInTheStateWithTheDelegateTold)
{
    GetParam().before(*this);
    GetParam().act(*this);
    EXPECT_EQ(player.state(), GetParam().state);
    EXPECT_EQ(listener.heard, GetParam().heard);
}

const auto playing = [](SCNVideoPlayerTest& t) { t.startPlaying(); };
const auto failed = [](SCNVideoPlayerTest& t) { t.fail(); };
// Leaves the player as constructed, which with a source means Loading.
const auto nothing = [](SCNVideoPlayerTest&) {};

INSTANTIATE_TEST_SUITE_P(
    Table, SCNVideoPlayerTransitions,
    ::testing::Values(Transition{"LoopingEndReplaysAndTellsTheEndAfterwards",
                                 playing,
                                 [](SCNVideoPlayerTest& t) {
                                     t.player.setLooping(true);
                                     // The end first stops the player (3), then looping starts it
                                     // again (1), and only then is the delegate told of the end.
                                     // The clock is not advanced, so the replay must report
                                     // Playing without waiting for the timer.
                                     t.record.events.playedToEnd();
                                 },
                                 SCNVideoPlayer::Playing,
                                 {"state 3", "state 1", "end"}},
                      Transition{"EndWithoutLoopingStops",
                                 playing,
                                 [](SCNVideoPlayerTest& t) { t.record.events.playedToEnd(); },
                                 SCNVideoPlayer::Stopped,
                                 {"state 3", "end"}},
                      Transition{"PlayWhilePlayingChangesNothing",
                                 playing,
                                 [](SCNVideoPlayerTest& t) { t.player.play(); },
                                 SCNVideoPlayer::Playing,
                                 {}},
                      Transition{"PauseWhileLoadingStaysLoading",
                                 nothing,
                                 [](SCNVideoPlayerTest& t) { t.player.pause(); },
                                 SCNVideoPlayer::Loading,
                                 {}},
                      Transition{"PauseWhilePlayingPauses",
                                 playing,
                                 [](SCNVideoPlayerTest& t) { t.player.pause(); },
                                 SCNVideoPlayer::Paused,
                                 {"state 2"}},
                      Transition{"StopAfterAFailureStaysFailed",
                                 failed,
                                 [](SCNVideoPlayerTest& t) { t.player.stop(); },
                                 SCNVideoPlayer::Failed,
                                 {}},
                      Transition{"PlayAfterAFailureStartsAgainFromLoading",
                                 failed,
                                 [](SCNVideoPlayerTest& t) { t.player.play(); },
                                 SCNVideoPlayer::Loading,
                                 {}},
                      Transition{"AStallAndABufferThatKeepsUpPlayAgain",
                                 playing,
                                 [](SCNVideoPlayerTest& t) {
                                     t.record.events.playbackStalled();
                                     // likelyToKeepUp is still true from the record's default, so
                                     // the buffer event alone takes the player from Stalled back
                                     // to Playing.
                                     t.record.events.bufferChanged();
                                 },
                                 SCNVideoPlayer::Playing,
                                 {"state 4", "state 1"}},
                      Transition{"AStallWithAnEmptyBufferWaits",
                                 playing,
                                 [](SCNVideoPlayerTest& t) {
                                     // Set before the events fire, because the player asks the
                                     // backend while handling them. The fake derives the empty
                                     // buffer from this same flag, so both answers change
                                     // together.
                                     t.record.likelyToKeepUp = false;
                                     t.record.events.playbackStalled();
                                     t.record.events.bufferChanged();
                                 },
                                 SCNVideoPlayer::Stalled,
                                 {"state 4"}},
                      Transition{
                          "AFailedPlaybackFails",
                          playing,
                          [](SCNVideoPlayerTest& t) { t.record.events.failedToPlayToEnd(QStringLiteral("decoder")); },
                          SCNVideoPlayer::Failed,
                          {"state 5"}},
                      // After the rebuild the new item's end still reaches the player, so looping goes on.
                      Transition{"TheRebuiltItemsEndLoops",
                                 failed,
                                 [](SCNVideoPlayerTest& t) {
                                     t.player.setLooping(true);
                                     t.player.play();
                                     // Has to come after play(), because making the item again
                                     // sets the fake's time to 0. The move to 100 and one timer
                                     // interval give the first "state 1"; the end then adds "state
                                     // 3", "state 1" and "end".
                                     t.record.time = 100;
                                     t.time.advance(SCNVideoPlayer::kTimerInterval);
                                     t.record.events.playedToEnd();
                                 },
                                 SCNVideoPlayer::Playing,
                                 {"state 1", "state 3", "state 1", "end"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SCNVideoPlayerTest, LoadingLastsUntilTheTimerSeesTheTimeMove)
{
    player.play();
    // The time is still 0 after three timer runs, so asking to play is not enough to count as
    // playing. Once it reads 40, the next run reports Playing.
    time.advance(3 * SCNVideoPlayer::kTimerInterval);
    EXPECT_EQ(player.state(), SCNVideoPlayer::Loading);
    record.time = 40;
    time.advance(SCNVideoPlayer::kTimerInterval);
    EXPECT_EQ(player.state(), SCNVideoPlayer::Playing);
    EXPECT_EQ(listener.heard, QStringList{"state 1"});
    EXPECT_FALSE(time.hasPendingWork()) << "the timer stops once playing";
}

TEST_F(SCNVideoPlayerTest, AFailureDropsTheItemAndPlayMakesItAgain)
{
    startPlaying();
    record.events.itemStatusChanged(Status::Failed);
    // The order matters: the old item is paused and rewound while it is still there, and dropped
    // last.
    EXPECT_EQ(record.calls, (QStringList{"pause", "seek 0", "item none"}));
    EXPECT_FALSE(player.hasItem());
    record.calls.clear();
    player.play();
    // The player has kept its URL and sets the item again before it plays; the log shows the last
    // part of /videos/intro.mp4.
    EXPECT_EQ(record.calls, (QStringList{"item intro.mp4", "play"}));
    EXPECT_TRUE(player.hasItem());
}

TEST_F(SCNVideoPlayerTest, AudioModesMuteAndRecordTheSessionCategory)
{
    player.setAudioMode(SCNVideoPlayer::AmbientMuted);
    EXPECT_TRUE(record.muted);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::Ambient);
    player.setAudioMode(SCNVideoPlayer::Playback);
    EXPECT_FALSE(record.muted);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::Playback);
    // 7 is not a known mode and must change nothing, so the values expected below are those that
    // Playback left.
    player.setAudioMode(7);
    EXPECT_FALSE(record.muted);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::Playback);
}

// Does without the fixture, whose player always has a source.
TEST(SCNVideoPlayerWithoutSource, IsFailedAndPlaysNothing)
{
    VirtualTime time;
    FakeMediaPlayerBackend::Record record;
    SCNVideoPlayer player{QUrl(), std::make_unique<FakeMediaPlayerBackend>(record)};
    EXPECT_EQ(player.state(), SCNVideoPlayer::Failed);
    player.play();
    // Gives any work that play() might have queued the chance to run before the state is checked
    // again.
    time.advance(1);
    EXPECT_EQ(player.state(), SCNVideoPlayer::Failed);
    // The fake would answer 4000 milliseconds, so 0 shows that its duration is not passed on when
    // there is no source.
    EXPECT_EQ(player.getDuration(), 0);
}

// Stops the build if a player could ever be made without saying what it plays.
static_assert(!std::is_default_constructible_v<SCNVideoPlayer>);

} // namespace

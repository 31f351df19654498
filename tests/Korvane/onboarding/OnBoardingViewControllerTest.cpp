/*
 * Runs the real onboarding screen in a window and follows its video from loading to playing or
 * failing. The fixture presents a screen from a plain root controller, and the tests wait with
 * settle, which runs the main queue until a condition holds or its limit is reached. Clicking the
 * start button is then checked from three sides: the player's state, the settings file on disk and
 * the root's presented controller. The fixture removes the finished key before each test, since
 * the start tests store it.
 */
#include "Korvane/onboarding/OnBoardingViewController.h"
#include "Korvane/onboarding/SCNVideoView.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

bool settle(const std::function<bool()>& condition)
{
    return DispatchQueue::main().runUntil(condition, 10);
}

// What a new process would read: the settings file itself.
bool finishedOnDisk()
{
    QFile file(QString::fromLocal8Bit(qgetenv("KORVANE_HOME")) + "/Preferences/standard.json");
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Unreadable JSON, a missing key and a value that is not a boolean all come out as false here,
    // just like a file that cannot be opened.
    return QJsonDocument::fromJson(file.readAll()).object().value("OnBoardingFinishedKey").toBool();
}

class OnBoardingViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standardUserDefaults().removeObjectForKey(OnBoardingViewController::OnBoardingFinishedKey);
        window.makeKeyAndVisible();
    }
    OnBoardingViewController* present(std::unique_ptr<OnBoardingViewController> screen)
    {
        // The raw pointer is taken before the move hands the screen over; it is valid only until
        // the dismissal destroys the screen.
        OnBoardingViewController* shown = screen.get();
        window.rootViewController()->presentViewController(std::move(screen), false);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(settle([&] { return shown->isAppeared(); }));
        return shown;
    }
    SCNVideoPlayer& player(OnBoardingViewController* screen) { return *screen->videoView()->videoPlayer(); }

    Window window;
    // Must stay declared after window: members are initialised in declaration order, and this
    // initialiser already uses the window.
    ViewController* root = [this] {
        window.setRootViewController(std::make_unique<ViewController>());
        return window.rootViewController();
    }();
};

TEST_F(OnBoardingViewControllerTest, TheCompiledInVideoPlaysSilentlyInALoopWithItsFramesShown)
{
    auto* screen = present(std::make_unique<OnBoardingViewController>());
    EXPECT_EQ(screen->videoURL().toString(), "qrc:/bundle/Content.bundle/on_boarding/on_boarding_jp.mp4");
    ASSERT_TRUE(settle([&] { return player(screen).state() == SCNVideoPlayer::Playing; }));
    ASSERT_TRUE(settle([&] { return !player(screen).currentFrame().isNull(); }));
    EXPECT_EQ(player(screen).currentFrame().size(), QSize(360, 640));
    EXPECT_TRUE(player(screen).isLooping());
    EXPECT_TRUE(player(screen).avPlayer().isMuted());
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::Ambient);
    EXPECT_EQ(screen->videoView()->videoGravity(), SCNVideoView::VideoGravity::ResizeAspect);
    // The length is in seconds and may be off by 0.2, so 3.8 to 4.2 passes.
    EXPECT_NEAR(player(screen).getDuration(), 4, 0.2);
    EXPECT_FALSE(screen->startButton()->title(ControlState::Normal).isEmpty());
}

// The key is on disk before the dismissal runs, so quitting meanwhile still counts.
TEST_F(OnBoardingViewControllerTest, StartStopsThenStoresTheKeyThenCloses)
{
    auto* screen = present(std::make_unique<OnBoardingViewController>());
    // QPointer becomes null when the screen is destroyed, which makes it the way to see the end of
    // the dismissal; screen itself dangles from then on.
    QPointer<OnBoardingViewController> watched(screen);
    screen->startButton()->click();
    EXPECT_EQ(player(screen).state(), SCNVideoPlayer::Stopped);
    EXPECT_TRUE(finishedOnDisk());
    EXPECT_EQ(root->presentedViewController(), screen) << "still on its way out";
    ASSERT_TRUE(settle([&] { return watched.isNull(); }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(OnBoardingViewControllerTest, AMissingVideoFailsAndTheStartButtonStillWorks)
{
    auto* screen = present(
        std::make_unique<OnBoardingViewController>(QUrl(QStringLiteral("qrc:/bundle/Content.bundle/none.mp4"))));
    // This URL is not empty, so the failure may come only after loading was tried and has to be
    // waited for; the empty URL in the next test must fail without any waiting.
    ASSERT_TRUE(settle([&] { return player(screen).state() == SCNVideoPlayer::Failed; }));
    EXPECT_FALSE(player(screen).hasItem());
    screen->startButton()->click();
    EXPECT_TRUE(finishedOnDisk());
    // The click leaves a failed player Failed, where a playing one would become Stopped.
    EXPECT_EQ(player(screen).state(), SCNVideoPlayer::Failed);
    EXPECT_TRUE(settle([&] { return root->presentedViewController() == nullptr; }));
}

TEST_F(OnBoardingViewControllerTest, WithoutTheContentBundleThePlayerFailsAtOnce)
{
    auto* screen = present(std::make_unique<OnBoardingViewController>(QUrl()));
    EXPECT_EQ(player(screen).state(), SCNVideoPlayer::Failed);
    screen->startButton()->click();
    EXPECT_TRUE(finishedOnDisk());
}

} // namespace

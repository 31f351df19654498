/*
 * Builds a screen with a bundled video above a button and registers it with the storyboard as a
 * modal scene. loadView creates both widgets and a container that lays them out; viewDidLoad then
 * creates the player and connects the button, so it depends on the pointers loadView stored. The
 * video address is settled at construction, before any view exists.
 */
#include "Korvane/onboarding/OnBoardingViewController.h"

#include "Korvane/onboarding/SCNVideoView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"

namespace {
class OnBoardingView : public View {
public:
    OnBoardingView(SCNVideoView* video, RaisedButton* button) : video_(video), button_(button)
    {
        setBackgroundColor(QColor(0x26, 0x32, 0x38));
        addSubview(video);
        addSubview(button);
    }

protected:
    void layoutSubviews() override
    {
        using Screen = OnBoardingViewController;
        const QRectF area = bounds();
        // The layout works upwards from the bottom edge. In an area of 360 by 640 the button
        // starts at 640 - 24 - 48 = 568 and is 360 - 48 = 312 wide, and the video takes the top
        // 568 - 24 = 544.
        const double buttonTop = area.height() - Screen::kButtonMargin - Screen::kButtonHeight;
        button_->setGeometry(
            QRectF(Screen::kButtonMargin, buttonTop, area.width() - 2 * Screen::kButtonMargin, Screen::kButtonHeight)
                .toRect());
        video_->setFrame(QRectF(0, 0, area.width(), buttonTop - Screen::kButtonMargin));
    }

private:
    SCNVideoView* video_;
    RaisedButton* button_;
};
}

OnBoardingViewController::OnBoardingViewController() : OnBoardingViewController(resolveVideoURL()) {}

OnBoardingViewController::OnBoardingViewController(QUrl videoURL) : videoURL_(std::move(videoURL)) {}

QUrl OnBoardingViewController::resolveVideoURL()
{
    const QString content = Bundle::mainBundle().pathForResource(QStringLiteral("Content"), QStringLiteral("bundle"));
    // An empty URL puts the player in its Failed state from the start, so play returns without
    // touching the backend's playback.
    if (content.isEmpty())
        return {};
    const QString path = content + QStringLiteral("/on_boarding/on_boarding_jp.mp4");
    // Compiled-in resources are read by the player through the qrc scheme.
    return path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
}

void OnBoardingViewController::registerScene()
{
    // The static's initializer runs once per process, so repeated calls do not register the scene
    // and segue again.
    static const bool registered = [] {
        Storyboard& board = Storyboard::storyboardWithName(QStringLiteral("Main"));
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<OnBoardingViewController>(); });
        board.registerSegue(ToOnBoarding, kSceneIdentifier, Storyboard::SegueKind::Modal);
        return true;
    }();
    (void)registered;
}

void OnBoardingViewController::loadView()
{
    auto* video = new SCNVideoView;
    auto* button = new RaisedButton;
    // These members are QPointers: they own nothing and read as null once the widget is deleted.
    videoView_ = video;
    startButton_ = button;
    setView(new OnBoardingView(video, button));
}

void OnBoardingViewController::viewDidLoad()
{
    auto player = std::make_unique<SCNVideoPlayer>(videoURL_);
    // The reference is taken before ownership moves to the view. Moving the unique_ptr leaves the
    // player itself in place, so the reference stays valid.
    SCNVideoPlayer& shown = *player;
    videoView_->setVideoPlayer(std::move(player));
    // This must come before play, because a new player is in Playback mode and play applies
    // whatever mode is set.
    shown.setAudioMode(SCNVideoPlayer::AmbientMuted);
    shown.setLooping(true);
    videoView_->setContentMode(SCNVideoView::ContentMode::ScaleAspectFit);
    shown.play();
    startButton_->setTitle(Bundle::mainBundle().localizedString(QStringLiteral("StartApp")), ControlState::Normal);
    connect(startButton_.data(), &QAbstractButton::clicked, this, [this] { startButtonTapped(); });
}

void OnBoardingViewController::startButtonTapped()
{
    videoView_->videoPlayer()->stop();
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(OnBoardingFinishedKey, true);
    defaults.synchronize();
    dismissViewControllerAnimated(true);
}

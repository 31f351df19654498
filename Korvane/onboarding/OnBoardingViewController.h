#pragma once

#include "Korvane/onboarding/SCNVideoView.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QUrl>

// The introduction: a short video in a loop, silent beside other programs' sound, under a
// start button. The button stops the video, records (on disk at once) that the
// introduction was finished, then closes the screen. A video that cannot be played leaves
// the screen with its button.
//
// Scene "OnBoardingViewController" of the storyboard "Main", presented by "ToOnBoarding".
class OnBoardingViewController : public ViewController {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("OnBoardingViewController");
    static inline const QString ToOnBoarding = QStringLiteral("ToOnBoarding");
    static inline const QString OnBoardingFinishedKey = QStringLiteral("OnBoardingFinishedKey");
    static constexpr double kButtonHeight = 48;
    static constexpr double kButtonMargin = 24;

    // The compiled-in introduction video.
    OnBoardingViewController();
    explicit OnBoardingViewController(QUrl videoURL);
    static void registerScene();

    QUrl videoURL() const { return videoURL_; }
    SCNVideoView* videoView() const { return videoView_.data(); }
    RaisedButton* startButton() const { return startButton_.data(); }

    virtual void startButtonTapped();
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    static QUrl resolveVideoURL();
    QUrl videoURL_;
    QPointer<SCNVideoView> videoView_;
    QPointer<RaisedButton> startButton_;
};

#pragma once

#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <memory>
#include <optional>

// A screen the drawer opens, opened the same way: by its segue from a root screen of the
// storyboard "Main", in a key window, without animations, on a day the test chooses.
class ScreenBySegueFixture : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
    }
    void TearDown() override
    {
        window.reset();
        now.reset();
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    // Noon of the day, in the fixture's zone.
    void setToday(int year, int month, int day)
    {
        now.emplace(QFCalendarUtil::dateWithYear(year, month, day, Calendar::gregorian()).addingTimeInterval(4 * 3600));
    }
    // A new window with the segue's screen on top; nullptr when it brought no Screen.
    template <class Screen>
    Screen* openBySegue(const QString& segue)
    {
        auto root = std::make_unique<ViewController>();
        ViewController* rootScreen = root.get();
        rootScreen->setStoryboard(&Storyboard::storyboardWithName(QStringLiteral("Main")), QStringLiteral("Root"));
        window = std::make_unique<Window>();
        window->setRootViewController(std::make_unique<DefaultNavigationController>(std::move(root)));
        window->makeKeyAndVisible();
        rootScreen->performSegueWithIdentifier(segue);
        DispatchQueue::main().runUntilIdle();
        return qobject_cast<Screen*>(shownScreen());
    }
    // The top screen of the navigation stack in front: a presented one, else the window's.
    ViewController* shownScreen()
    {
        for (ViewController* presenter :
             {static_cast<ViewController*>(navigation()), navigation()->topViewController()})
            if (auto* presented = qobject_cast<NavigationController*>(presenter->presentedViewController()))
                return presented->topViewController();
        return navigation()->topViewController();
    }
    NavigationController* navigation() { return static_cast<NavigationController*>(window->rootViewController()); }

    std::optional<ScopedNow> now;
    std::unique_ptr<Window> window;
};

/*
 * Opens the share screen by a segue from another screen and finds what came of it. SetUp shows a
 * ShareOpener as the root of a window. open() then has it perform the segue, during which the year
 * and month are written into the share screen, and returns that screen once the main queue is
 * idle. The lookups go through the shared presenter and give null when no such screen is on top,
 * so tests can also use them to see that something has closed.
 */
#pragma once

#include "Korvane/calendarviews/ShareShiftViewController.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <memory>

// The screen that opens the share screen: it sets the month while preparing the segue,
// as the main screen and the shift table do.
class ShareOpener : public ViewController {
public:
    void open(qint64 year, qint64 month)
    {
        // The month is stored first because prepareForSegue reads it from these members while the
        // segue is under way.
        year_ = year;
        month_ = month;
        performSegueWithIdentifier(ShareShiftViewController::KVNSegueModalSendShift, this);
    }

protected:
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override
    {
        ViewController::prepareForSegue(segue, sender);
        auto* navigation = dynamic_cast<NavigationController*>(segue.destinationViewController());
        if (auto* share = navigation ? dynamic_cast<ShareShiftViewController*>(navigation->topViewController())
                                     : nullptr) {
            share->setYear(year_);
            share->setMonth(month_);
        }
    }

private:
    qint64 year_ = 0;
    qint64 month_ = 0;
};

// An owner named "A" in a home of its own (its temporary folder and analytics log),
// animations off, and the opener shown in a window.
class ShareScreenFixture : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        // The home comes before the base's SetUp, so that whatever the base opens or writes
        // already lies in the temporary folder.
        useTemporaryHome();
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        // This name becomes part of the shared file's name, as in Shifts-A-2024-3.json.
        owner()->setName(QStringLiteral("A"));
        controller.save();
        ShareShiftViewController::registerScene();
        auto made = std::make_unique<ShareOpener>();
        // The window takes ownership below, so this plain pointer is valid only until TearDown
        // resets the window.
        opener = made.get();
        made->setStoryboard(&Storyboard::storyboardWithName(QStringLiteral("Main")), QStringLiteral("ShareOpener"));
        window = std::make_unique<Window>();
        window->setRootViewController(std::move(made));
        window->makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }
    void TearDown() override
    {
        // The screens go before the store they read from.
        window.reset();
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    ShareShiftViewController* open(qint64 year, qint64 month)
    {
        opener->open(year, month);
        DispatchQueue::main().runUntilIdle();
        return shareScreen();
    }
    static ShareShiftViewController* shareScreen()
    {
        auto* navigation = Presenter::shared().topPresented<NavigationController>();
        return navigation ? dynamic_cast<ShareShiftViewController*>(navigation->topViewController()) : nullptr;
    }
    static ActivityViewController* sheet() { return Presenter::shared().topPresented<ActivityViewController>(); }
    static QString temporaryFile(const QString& name) { return FileManager::temporaryDirectory() + '/' + name; }
    static qsizetype shareEvents(const QString& itemID)
    {
        // An event counts only if its name and its whole parameter list match, so one with an
        // extra parameter is not found.
        const auto events = Analytics::loggedEvents();
        return std::count(events.begin(), events.end(),
                          Analytics::Event{QStringLiteral("share"), {{QStringLiteral("item_id"), itemID}}});
    }

    std::unique_ptr<Window> window;
    ShareOpener* opener = nullptr;
};

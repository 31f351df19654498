/*
 * Puts the main calendar screen into a navigation controller on a visible window and moves it to
 * the first of the given month. The window owns the controllers, so the reference from screen() is
 * valid only while this object lives.
 */
#pragma once

#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/Window.h"

// The main screen in its navigation stack on a shown window, on the first of a month.
class BenchMainScreen {
public:
    BenchMainScreen(int year, int month)
    {
        auto made = MainCalendarViewController::viewController();
        // Taken before the move, after which made is empty.
        screen_ = made.get();
        window_.setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
        window_.makeKeyAndVisible();
        // Lets work queued by showing the window finish before the date changes; the second drain
        // settles the move itself.
        DispatchQueue::main().runUntilIdle();
        screen_->moveToDate(QFCalendarUtil::dateWithYear(year, month, 1, Calendar::gregorian()));
        DispatchQueue::main().runUntilIdle();
    }
    MainCalendarViewController& screen() { return *screen_; }

private:
    Window window_;
    MainCalendarViewController* screen_ = nullptr;
};

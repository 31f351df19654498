/*
 * Puts the main calendar screen into a real window over a test store, with time, settings and
 * shared services fixed beforehand, and drives it with mouse events. A test first stores its data,
 * then calls open(), then acts through the tap helpers; these run the main queue until idle, so
 * the reading helpers see the finished result. Everything that touches the screen or its grid
 * needs open() to have run. Tests that loop over a table call restart() between rows.
 */
#pragma once

#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendarviews/AttributedTextView.h"
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/MobileAds.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <QTest>

#include <memory>
#include <optional>

// The main screen as the window shows it, on Wednesday 14 May 2025 at noon in Tokyo,
// the week starting on Sunday; driven by taps.
class MainCalendarScreen : public KorvaneStoreFixture {
protected:
    // Also run by restart(), without a TearDown() in between, so it has to reset by itself
    // whatever an earlier row may have changed.
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        now.emplace(QFCalendarUtil::dateWithYear(2025, 5, 14, Calendar::gregorian()).addingTimeInterval(4 * 3600));
        UserDefaultsRepository::shared().setWeekStart(0);
        UserDefaultsRepository::shared().setTextSize(CalendarFontSize::medium);
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        // No consent form over the screen unless a test asks for it.
        MobileAds::shared().reset();
        ConsentInformation::shared().reset();
        ConsentInformation::shared().clearHistory();
        ConsentInformation::shared().setConsentRequiredHere(false);
        // No messenger and no mail program unless a test installs one.
        URLOpener::shared().setCanOpenHandler([](const QUrl&) { return false; });
    }
    void TearDown() override
    {
        // The screen goes first, while the fixed time and the store it was built on still exist.
        window.reset();
        now.reset();
        URLOpener::shared().setCanOpenHandler({});
        ConsentInformation::shared().reset();
        ConsentInformation::shared().clearHistory();
        // These services are shared by the whole process, so the values SetUp changed are put back
        // for the tests that follow.
        ConsentInformation::shared().setConsentRequiredHere(true);
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    // Starts a row of a table afresh: no screen, the store and settings as SetUp left them.
    void restart()
    {
        // Destroys the old screen before the store is set up anew beneath it.
        window.reset();
        SetUp();
    }

    void open(int windowHeight = Window::kHeight)
    {
        auto made = MainCalendarViewController::viewController();
        // Taken before the move below, which leaves the unique_ptr empty; the navigation
        // controller then owns the screen.
        screen = made.get();
        // Destroys the window of an earlier open(), so a test may call open() repeatedly without
        // restart().
        window = std::make_unique<Window>();
        window->resize(Window::kWidth, windowHeight);
        window->setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
        window->makeKeyAndVisible();
        settle();
    }
    void settle()
    {
        // During a page turn the pager holds the neighbour as well; a single child means the turn
        // is over. The wait is limited, and running into the limit is not reported here.
        DispatchQueue::main().runUntil([&] { return screen->pageViewController()->childViewControllers().size() == 1; },
                                       5);
        DispatchQueue::main().runUntilIdle();
    }

    // Fetched anew on each call, because a page turn replaces the current page and with it the
    // grid.
    CalendarViewController* page() { return screen->pageViewController()->currentCalendarViewController(); }
    KVNMonthlyCalendarView* grid() { return page()->calendarView(); }
    QString shownMonth() { return QStringLiteral("%1-%2").arg(page()->year()).arg(page()->month()); }
    QString selection()
    {
        return QStringLiteral("%1-%2-%3")
            .arg(grid()->selectedYear())
            .arg(grid()->selectedMonth())
            .arg(grid()->selectedDay());
    }
    QString shownDay()
    {
        return QStringLiteral("%1-%2-%3").arg(screen->year()).arg(screen->month()).arg(screen->day());
    }
    QString title() { return screen->dayTitleLabel()->text(); }
    QString noteText() { return screen->noteTextView()->text(); }

    QPoint cellCentre(qint64 index)
    {
        // For 14 May 2025 the 1st is a Thursday, column 4, so the index is 4 + 13 = 17 and the
        // column 17 % 7 = 3, Wednesday.
        return grid()->rectAtCol(index % 7, KVNMonthlyCalendarView::rowWithIndex(index)).center().toPoint();
    }
    void tapCell(qint64 index)
    {
        QTest::mouseClick(grid(), Qt::LeftButton, {}, cellCentre(index));
        DispatchQueue::main().runUntilIdle();
    }
    // A day past the month's end lands on the greyed cells of the next month.
    void tapDay(int day) { tapCell(grid()->startIndex() + day - 1); }
    void doubleTapDay(int day)
    {
        const QPoint centre = cellCentre(grid()->startIndex() + day - 1);
        // The sequence in which Qt delivers a double click: press, release, double click, release.
        QTest::mousePress(grid(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(grid(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, centre);
        DispatchQueue::main().runUntilIdle();
    }
    void tapNote()
    {
        QWidget* note = screen->noteTextView();
        QTest::mouseClick(note, Qt::LeftButton, {}, note->rect().center());
        DispatchQueue::main().runUntilIdle();
    }

    // Opens the action menu and taps one of its buttons by its title.
    void pickAction(const QString& title)
    {
        screen->actionButtonTapped();
        DispatchQueue::main().runUntilIdle();
        AlertController* sheet = Presenter::shared().topAlert();
        // A failed ASSERT leaves just this helper; the calling test continues with its next line.
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->tapButtonWithTitle(title)) << title.toStdString();
        DispatchQueue::main().runUntilIdle();
    }

    // Optional, so a test can set another time with emplace() and TearDown() can let go of it.
    std::optional<ScopedNow> now;
    std::unique_ptr<Window> window;
    // Not owned: valid from open() until the window is reset or replaced.
    MainCalendarViewController* screen = nullptr;
};

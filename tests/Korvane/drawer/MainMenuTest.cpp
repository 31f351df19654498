/*
 * Checks the drawer's menu table, its dashboard summary and its banner ad by putting a menu
 * controller into a window and reading back what its views hold. A test calls show() first: it
 * builds the window, waits for the menu to appear and sets the pointer that cell() and summary()
 * read. Much of the menu's work arrives through the main dispatch queue, so tests drain the queue
 * or wait on a condition before they check. Screen size, cut-off day and the ad service are
 * process-wide state, which the fixture resets so that one test's values don't reach the next.
 */
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/drawer/MainMenuCell.h"
#include "Korvane/drawer/MainMenuViewController.h"
#include "Korvane/services/ADUtil.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/services/MobileAds.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QLabel>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Noon of a day in Tokyo, the fixture's zone.
Date tokyoNoon(int year, int month, int day)
{
    // Noon in Tokyo is 03:00 UTC, so the calendar date is the same in both zones.
    return Date::fromTimeIntervalSince1970(
        double(QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone("Asia/Tokyo")).toSecsSinceEpoch()));
}

// The colours of the image's fully painted pixels.
QSet<QRgb> opaqueColours(const QImage& image)
{
    // Partly transparent edge pixels are skipped, so an icon drawn in one flat tint yields a set
    // of exactly one colour.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                colours.insert(image.pixelColor(x, y).rgb());
    return colours;
}

// Records the identifiers it is handed in order, so a repeated or missing notification shows up in
// the list.
class Choices : public MainMenuViewControllerDelegate {
public:
    QStringList chosen;
    void didSelectRowWithCellIdentifier(const QString& identifier) override { chosen << identifier; }
};

class MainMenuTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        // The banner tests compare the number of loads with exact values, so the count must start
        // empty.
        MobileAds::shared().reset();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. It owns the menu, so the raw
        // pointer is stale from here until show() sets it again.
        window.reset();
        Screen::setMainBoundsSizeForTesting(std::nullopt);
        UserDefaultsRepository::shared().setCutOffDate(0);
        KorvaneStoreFixture::TearDown();
    }
    MainMenuViewController* show()
    {
        auto owned = std::make_unique<MainMenuViewController>();
        // The raw pointer is taken before ownership moves to the window.
        menu = owned.get();
        window = std::make_unique<Window>();
        window->setRootViewController(std::move(owned));
        window->makeKeyAndVisible();
        // Callers may rely on the appearance having run. A screen size that should decide about
        // the banner must therefore be set before show().
        DispatchQueue::main().runUntil([&] { return menu->isAppeared(); });
        return menu;
    }
    MainMenuCell* cell(int row)
    {
        return static_cast<MainMenuCell*>(menu->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    QString summary(Date now)
    {
        // The clock stays pinned until the function returns, so the label is filled and read under
        // the same date.
        const ScopedNow pinned{now};
        menu->updateSummaryLabel();
        return menu->summaryLabel()->text();
    }

    MainMenuViewController* menu = nullptr;
    std::unique_ptr<Window> window;
};

TEST_F(MainMenuTest, SevenRowsInOrderWithTemplateIconsAndOnlyTheDashboardWithADetail)
{
    show();
    // The index is the table row, and other tests address the dashboard by its place here, row 4.
    const QStringList identifiers{"KVNMainMenuCalendar",   "KVNMainMenuListCalendar", "KVNMainMenuShiftInput",
                                  "KVNMainMenuShiftTable", "KVNMainMenuDashboard",    "KVNMainMenuHelpCenter",
                                  "KVNMainMenuSettings"};
    const QStringList titles{"Calendar", "List", "Enter shifts", "Shift table", "Dashboard", "Help Center", "Settings"};
    ASSERT_EQ(menu->tableView()->numberOfRowsInSection(0), 7);
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(menu->menuList().at(row).identifier, identifiers[row]);
        EXPECT_EQ(cell(row)->textLabel()->text(), titles[row]) << row;
        const QImage icon = cell(row)->imageView()->pixmap().toImage();
        // An icon that failed to load has no pixels to compare, so the test stops here and names
        // it.
        ASSERT_FALSE(icon.isNull()) << menu->menuList().at(row).icon.toStdString();
        EXPECT_EQ(opaqueColours(icon), QSet<QRgb>{cell(row)->tintColor().rgb()}) << row << ": a template in the tint";
        // One comparison covers both directions: the dashboard's detail must have text and the
        // other rows' must be empty.
        EXPECT_EQ(cell(row)->detailTextLabel()->text().isEmpty(), identifiers[row] != "KVNMainMenuDashboard") << row;
    }
}

TEST_F(MainMenuTest, ATapHandsTheIdentifierToTheDelegateAndDeselectsTheRow)
{
    show();
    Choices choices;
    menu->setDelegate(&choices);
    menu->tableView()->tapRowAtIndexPath(IndexPath::forRow(4, 0));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(choices.chosen, QStringList{"KVNMainMenuDashboard"});
    EXPECT_FALSE(menu->tableView()->indexPathForSelectedRow().has_value());
}

// The text reads work days, remaining days of the period, then hours. 26 May to 25 June has 31
// days, so two shifts leave 29 and, at 8 hours each, give 16:00.
TEST_F(MainMenuTest, TheSummaryCountsTheOwnersPeriodThatClosesThisMonth)
{
    show();
    KVNShiftPattern* day = addPattern({.name = "Day"});
    KVNShiftPattern* off = addPattern({.name = "Off", .dayOff = true});
    struct Case {
        const char* name;
        int cutOff;
        Date now;
        QList<QDate> worked;
        QList<QDate> dayOff;
        QString text;
    };
    // The dates in the lists sit just inside and just outside the period's ends, so a boundary
    // wrong by one day changes the count. Cut-off 31 shrinks to 28 in February 2023. With cut-off
    // 30, February's period closes on the 28th, so March's starts on the 1st and leaves out the
    // 31st.
    const Case cases[] = {
        {"June without entries", 0, tokyoNoon(2024, 6, 10), {}, {}, "0/30/0:00"},
        {"cut-off 25 on 10 June covers 26 May to 25 June",
         25,
         tokyoNoon(2024, 6, 10),
         {{2024, 5, 25}, {2024, 5, 26}, {2024, 6, 25}, {2024, 6, 26}},
         {},
         "2/29/16:00"},
        {"cut-off 25 on 28 June covers the same",
         25,
         tokyoNoon(2024, 6, 28),
         {{2024, 5, 25}, {2024, 5, 26}, {2024, 6, 25}, {2024, 6, 26}},
         {},
         "2/29/16:00"},
        {"cut-off 31 in February is the whole month",
         31,
         tokyoNoon(2023, 2, 14),
         {{2023, 1, 31}, {2023, 2, 1}, {2023, 2, 28}, {2023, 3, 1}},
         {},
         "2/26/16:00"},
        {"cut-off 30 in March of a common year runs 1 to 30 March",
         30,
         tokyoNoon(2023, 3, 5),
         {{2023, 2, 28}, {2023, 3, 1}, {2023, 3, 30}, {2023, 3, 31}},
         {},
         "2/28/16:00"},
        {"a day off is neither a work day nor working time",
         0,
         tokyoNoon(2024, 6, 10),
         {{2024, 6, 3}},
         {{2024, 6, 4}},
         "1/29/8:00"},
    };
    for (const Case& c : cases) {
        // Patterns are made anew after the wipe, so shifts are never attached to one from an
        // earlier case.
        wipeStore();
        day = addPattern({.name = "Day"});
        off = addPattern({.name = "Off", .dayOff = true});
        for (const QDate& worked : c.worked)
            addShift(day, worked);
        for (const QDate& free : c.dayOff)
            addShift(off, free);
        UserDefaultsRepository::shared().setCutOffDate(c.cutOff);
        EXPECT_EQ(summary(c.now), c.text) << c.name;
    }
}

// The period's figures are shown whole at the drawer's width, beside a whole title, in both
// languages: the detail is as wide as its text, not a fixed width cut at its left.
TEST_F(MainMenuTest, TheSummaryIsShownWholeBesideTheDashboardTitle)
{
    for (const char* locale : {"en_US", "ja_JP"}) {
        const ScopedLocale language{QString::fromLatin1(locale)};
        // The old window is closed first, so the menu is built afresh under the new locale.
        window.reset();
        show();
        // Here the menu is the window's root rather than a drawer's content, so it gets the
        // drawer's width by hand.
        menu->view()->setFrame(QRectF(0, 0, DrawerController::kDrawerWidth, Window::kHeight));
        DispatchQueue::main().runUntilIdle();
        MainMenuCell* dashboard = cell(4);
        // The long text is set only after the queue has drained, and the layout is then forced
        // directly, so pending work cannot replace it before it is measured.
        dashboard->detailTextLabel()->setText(QStringLiteral("14/17/111:15"));
        dashboard->setNeedsLayout();
        dashboard->layoutIfNeeded();
        for (const QLabel* label : {dashboard->detailTextLabel(), dashboard->textLabel()}) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << locale << " " << label->text().toStdString();
        }
        EXPECT_LE(dashboard->textLabel()->geometry().right(), dashboard->detailTextLabel()->geometry().left())
            << locale;
    }
}

TEST_F(MainMenuTest, BannerOnlyWiderThan320ReloadedOnReappearanceAndRemovedOnDisappearance)
{
    // The limit is exclusive: 320 gives no banner, 321 does.
    Screen::setMainBoundsSizeForTesting(QSizeF(320, 844));
    show();
    EXPECT_EQ(menu->adView(), nullptr);
    EXPECT_EQ(menu->adContainerViewHeight(), 0);
    // Changing the screen size alone does not bring the banner; the menu decides when it appears,
    // so the transitions are driven by hand.
    const auto reappear = [this] {
        menu->beginAppearanceTransition(false, false);
        menu->endAppearanceTransition();
        menu->beginAppearanceTransition(true, false);
        menu->endAppearanceTransition();
    };

    Screen::setMainBoundsSizeForTesting(QSizeF(321, 844));
    reappear();
    ASSERT_NE(menu->adView(), nullptr);
    EXPECT_EQ(menu->adView()->adSize().width, 300);
    EXPECT_EQ(menu->adView()->adSize().height, 250);
    EXPECT_EQ(menu->adContainerViewHeight(), 250);
    EXPECT_EQ(menu->adContainerView()->height(), 250);
    // Exactly one load also shows that the narrow appearance requested none.
    ASSERT_TRUE(DispatchQueue::main().runUntil([] { return MobileAds::shared().loads().size() == 1; }));
    EXPECT_EQ(MobileAds::shared().loads().back().adUnitID, ADUtil::bannerMenuAdID());
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return menu->adView()->hasAd(); }));
    EXPECT_TRUE(menu->adView()->isVisible());
    // The position follows from the window's real size, not from the 321 set for the screen.
    EXPECT_EQ(menu->adView()->mapTo(menu->view(), QPoint(0, 0)),
              QPoint((Window::kWidth - 300) / 2, Window::kHeight - 250))
        << "centred at the foot";

    menu->beginAppearanceTransition(true, false);
    menu->endAppearanceTransition();
    // Kept only for a null comparison; it must not be dereferenced once the menu has dropped the
    // banner.
    BannerView* first = menu->adView();
    menu->beginAppearanceTransition(false, false);
    menu->endAppearanceTransition();
    EXPECT_EQ(menu->adView(), nullptr);
    EXPECT_EQ(menu->adContainerViewHeight(), 0);
    EXPECT_EQ(menu->adContainerView()->height(), 0);
    EXPECT_NE(first, nullptr);
}

// A later appearance with the banner still there loads it anew instead of making another.
TEST_F(MainMenuTest, AnAppearanceWithTheBannerStillThereReloadsIt)
{
    Screen::setMainBoundsSizeForTesting(QSizeF(390, 844));
    show();
    BannerView* banner = menu->adView();
    ASSERT_NE(banner, nullptr);
    // The first load must be recorded before the second is requested, so that the count of two can
    // be put down to the repeated call.
    ASSERT_TRUE(DispatchQueue::main().runUntil([] { return MobileAds::shared().loads().size() == 1; }));
    menu->showBannerAd();
    // The same pointer shows that the existing view was kept.
    EXPECT_EQ(menu->adView(), banner);
    EXPECT_TRUE(DispatchQueue::main().runUntil([] { return MobileAds::shared().loads().size() == 2; }));
}

} // namespace

/*
 * Checks the screen that picks the font and text size of shift names: how the offered list is
 * built from a font catalogue, how rows draw and check themselves, and what a pick stores and
 * announces. Tests that show the screen set the stored font and the fake catalogue first, then
 * call open(), which waits until the screen has appeared. Two tests use the system catalogue
 * instead, as they concern the fonts really installed. Taps run through the main queue before
 * their results are read from the style manager, the stored defaults and the cells.
 */
#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/settings/ShiftFontSelectViewController.h"
#include "Korvane/shell/KVNTextDrawing.h"
#include "Korvane/shell/StyleManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/FontCatalog.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Families in the order a device might list them; "Noto Color Emoji" is a colour font,
// "Dingbats" a symbol font, and "Avenir-Book" is installed twice, under two families.
class FakeCatalog : public FontCatalog {
public:
    // QMap returns its keys sorted, so the families arrive from "AppleColorEmoji" to "zeta"
    // whatever order the initialiser has.
    QStringList familyNames() const override { return families.keys(); }
    QStringList fontNamesForFamilyName(const QString& family) const override { return families.value(family); }
    // "AppleColorEmoji" counts as neither colour nor symbol font here, yet the expected list lacks
    // it, so the screen has to leave it out by some other rule than these two answers.
    bool isColorFont(const QString& name) const override { return name == QLatin1String("Noto Color Emoji"); }
    bool isSymbolFont(const QString& name) const override { return name == QLatin1String("Dingbats"); }
    QString sansSerifFontName(const QString&) const override { return QStringLiteral("Helvetica"); }
    std::optional<QFont> fontWithName(const QString& name, double pointSize) const override
    {
        // Noted before the check below, so a request for a font that cannot be made is counted as
        // well.
        made << name;
        if (!installed.contains(name))
            return std::nullopt;
        // Every font made here has this one family, which lets a test see from a label's family
        // whether its font came from the catalogue.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(pointSize);
        return font;
    }

    QMap<QString, QStringList> families{
        {"zeta", {"zeta Regular"}},
        {"Helvetica", {"Helvetica-Oblique", "Helvetica", "Helvetica-Bold"}},
        {"AppleColorEmoji", {"AppleColorEmoji"}},
        {"Noto Color Emoji", {"Noto Color Emoji"}},
        {"Avenir", {"Avenir-Heavy", "Avenir-Book"}},
        {"Avenir Book", {"Avenir-Book"}},
        {"Dingbats", {"Dingbats"}},
    };
    // Deliberately fewer than the families offer: "Avenir-Heavy" is listed but cannot be made.
    QStringList installed{"Helvetica", "Avenir-Book"};
    // Every font asked for, in order: each one reads its font file.
    mutable QStringList made;
};

class ShiftFontSelectTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        // The clock stands at noon on 14 May 2025; the preview test counts on month 5.
        now.emplace(localDate(2025, 5, 14, 12));
        // Medium is the middle segment, so the size test starts with segment 1 checked and both of
        // its taps are real changes.
        UserDefaultsRepository::shared().setTextSize(CalendarFontSize::medium);
    }
    void TearDown() override
    {
        // The screen goes before the base fixture takes down what it set up. After this, screen
        // points to nothing valid.
        window.reset();
        KorvaneStoreFixture::TearDown();
    }

    // Shows a new screen on the fake catalogue. A failed ASSERT in here ends only this helper, not
    // the test that called it.
    void open()
    {
        auto made = std::make_unique<ShiftFontSelectViewController>(catalog);
        // Taken before the move, which leaves made empty. The window keeps the screen alive, so
        // this pointer is good only until window is reset.
        screen = made.get();
        window = showWindow(std::make_unique<NavigationController>(std::move(made)));
        ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
    }
    // Collects the names of all checked rows instead of stopping at the first, so a checkmark left
    // behind on an old row shows up as a second entry. Every row has to yield a cell, as the
    // pointer is used without a test for null.
    QStringList checkedRows()
    {
        QStringList checked;
        for (int row = 0; row < screen->fontList().size(); ++row) {
            TableViewCell* cell = screen->fontListTableView()->cellForRowAtIndexPath({0, row});
            if (cell->accessoryType() == TableViewCell::AccessoryType::Checkmark)
                checked << cell->textLabel()->text();
        }
        return checked;
    }

    // The screen asks it for fonts as rows come into view, so it has to outlive the window.
    FakeCatalog catalog;
    std::optional<ScopedNow> now;
    std::unique_ptr<Window> window;
    ShiftFontSelectViewController* screen = nullptr;
};

TEST_F(ShiftFontSelectTest, TheListLeavesColourAndSymbolFontsOutListsEachNameOnceAndSortsByCodePoint)
{
    // Ten names go in and six come out: the two emoji fonts and "Dingbats" are dropped, and the
    // second "Avenir-Book" is merged with the first. "Helvetica-Oblique" leads its family but ends
    // up behind "Helvetica-Bold", so the family's own order does not survive the sort.
    EXPECT_EQ(ShiftFontSelectViewController::fontListFrom(catalog),
              (QStringList{"Avenir-Book", "Avenir-Heavy", "Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                           "zeta Regular"}));
}

TEST_F(ShiftFontSelectTest, TheInstalledFontsListNoColourFont)
{
    const QStringList fonts = ShiftFontSelectViewController::fontListFrom(FontCatalog::system());
    EXPECT_FALSE(fonts.isEmpty());
    // This check by name does not depend on isColorFont(), whose word the loop below takes.
    EXPECT_FALSE(fonts.contains(QStringLiteral("Noto Color Emoji")));
    for (const QString& name : fonts)
        EXPECT_FALSE(FontCatalog::system().isColorFont(name)) << name.toStdString();
    EXPECT_TRUE(FontCatalog::system().fontWithName(fonts.first(), 20).has_value());
    EXPECT_FALSE(FontCatalog::system().fontWithName(QStringLiteral("No Such Font 42"), 20).has_value());
}

// Every offered font, once picked, is the font the calendar draws in: a face's full name
// resolves to that face (family and style), not to a fallback for an unknown family.
TEST_F(ShiftFontSelectTest, EveryOfferedFontIsDrawnInItsOwnFace)
{
    const FontCatalog& system = FontCatalog::system();
    for (const QString& name : ShiftFontSelectViewController::fontListFrom(system)) {
        const std::optional<QFont> face = system.fontWithName(name, 16);
        ASSERT_TRUE(face.has_value()) << name.toStdString();
        // QFontInfo describes the font that was really matched. QFont itself would only repeat the
        // family asked for, and a fallback would go unnoticed.
        const QFontInfo drawn(KVNTextDrawing::fontWithName(name, 16, nullptr));
        const QFontInfo offered(*face);
        EXPECT_EQ(drawn.family(), offered.family()) << name.toStdString();
        // The family alone cannot tell a bold or italic face from the regular one, so style,
        // weight and slant are compared too.
        EXPECT_EQ(drawn.styleName(), offered.styleName()) << name.toStdString();
        EXPECT_EQ(drawn.bold(), offered.bold()) << name.toStdString();
        EXPECT_EQ(drawn.italic(), offered.italic()) << name.toStdString();
    }
}

TEST_F(ShiftFontSelectTest, TheStoredFontIsCheckedAndDrawnInItself)
{
    StyleManager::shared().setShiftFontName(QStringLiteral("Avenir-Book"));
    open();
    EXPECT_EQ(screen->title(), "Font");
    EXPECT_EQ(screen->fontListTableView()->numberOfRowsInSection(0), 6);
    EXPECT_EQ(checkedRows(), QStringList{"Avenir-Book"});
    // Row 0 is "Avenir-Book", which the fake can make, so its label carries the fake's family at
    // 20 points.
    QLabel* label = screen->fontListTableView()->cellForRowAtIndexPath({0, 0})->textLabel();
    EXPECT_EQ(label->font().family(), "DejaVu Sans");
    EXPECT_EQ(label->font().pointSizeF(), 20);
    // Row 1 is "Avenir-Heavy", for which the fake returns no font.
    EXPECT_NE(screen->fontListTableView()->cellForRowAtIndexPath({0, 1})->textLabel()->font().family(), "DejaVu Sans")
        << "a font the system cannot make leaves the cell's own";
    // Closing the window makes the next open() build a new screen, which reads the name stored
    // below.
    window.reset();

    StyleManager::shared().setShiftFontName(QStringLiteral("Gone Sans"));
    open();
    EXPECT_TRUE(checkedRows().isEmpty()) << "a font no longer installed checks no row";
}

// A name too wide for its row is shown whole, on two lines that fit the row, rather than cut
// with "…" (a tooltip cannot be reached by touch); a short name keeps the full size.
TEST_F(ShiftFontSelectTest, ALongNameShowsWholeOnTwoLinesAndAShortOneAtFullSize)
{
    const QString longName = QStringLiteral("DejaVu Sans Condensed Bold Oblique");
    // Sorted, the long name becomes row 0 and "Helvetica" row 1; both are installed, so both rows
    // get a font from the fake.
    catalog.families = {{"DejaVu Sans Condensed", {longName}}, {"Helvetica", {"Helvetica"}}};
    catalog.installed = {longName, "Helvetica"};
    open();
    QLabel* wrapped = screen->fontListTableView()->cellForRowAtIndexPath({0, 0})->textLabel();
    EXPECT_EQ(wrapped->text(), longName);
    // Makes sure the case is a real one: if the name fitted on one line, the height check below
    // would prove nothing about wrapping.
    EXPECT_GT(QFontMetrics(wrapped->font()).horizontalAdvance(longName), wrapped->width()) << "one line would not do";
    // heightForWidth() is the height the wrapped text needs at the label's width; staying within
    // the label's height means no line is cut off.
    EXPECT_LE(wrapped->heightForWidth(wrapped->width()), wrapped->height());
    EXPECT_EQ(wrapped->font().family(), "DejaVu Sans");
    QLabel* single = screen->fontListTableView()->cellForRowAtIndexPath({0, 1})->textLabel();
    EXPECT_EQ(single->text(), "Helvetica");
    EXPECT_EQ(single->font().pointSizeF(), 20);
}

TEST_F(ShiftFontSelectTest, OnlyTheRowsOnScreenLoadTheirFontsAndARowLoadsItsOwnWhenItShows)
{
    for (int i = 0; i < 80; ++i) {
        // Two digits with a leading zero, "Font 00" to "Font 79", so text order equals number
        // order.
        const QString name = QStringLiteral("Font %1").arg(i, 2, 10, QLatin1Char('0'));
        catalog.families.insert(name, {name});
        catalog.installed << name;
    }
    open();
    TableView* table = screen->fontListTableView();
    // Rounding up counts a row cut off at the edge, and one more row is allowed on top. As made
    // also holds repeated requests, rows that load their font twice could break this limit.
    const int rowsOnScreen = int(std::ceil(table->height() / table->rowHeight())) + 1;
    EXPECT_FALSE(catalog.made.isEmpty());
    EXPECT_LE(catalog.made.size(), rowsOnScreen) << catalog.made.join(QLatin1String(", ")).toStdString();
    // The 80 names sort in between "Avenir-Heavy" and "Helvetica", so the last of the 86 rows is
    // still "zeta Regular". It is not installed, but the fake notes the request all the same.
    const QString last = screen->fontList().last();
    EXPECT_FALSE(catalog.made.contains(last));

    // The finger scrolls the list up until its last row shows.
    QWidget* content = table->scrollArea()->widget();
    // Each swipe moves the finger up by half the table's height. The limit of 40 ends the loop if
    // the last row never asks for its font.
    for (int swipe = 0; swipe < 40 && !catalog.made.contains(last); ++swipe) {
        // Worked out anew for each swipe, because the content has moved beneath the table's
        // centre.
        const QPoint middle = content->mapFrom(table, table->rect().center());
        QWidget* under = content->childAt(middle);
        ASSERT_NE(under, nullptr);
        dragOnScreen(under, under->mapFrom(content, middle), -table->height() / 2);
        // The next swipe starts from a list at rest.
        settle([&] { return !table->isDecelerating(); });
    }
    EXPECT_TRUE(catalog.made.contains(last));
    // One request for the whole visit: the row does not load its font again while it stays in
    // view.
    EXPECT_EQ(catalog.made.count(last), 1);
}

TEST_F(ShiftFontSelectTest, APickIsStoredAnnouncedAndMovesTheCheckmark)
{
    StyleManager::shared().setShiftFontName(QStringLiteral("Avenir-Book"));
    open();
    int announced = 0;
    QObject observer;
    // The screen's own announcement adds 1 and one from another sender adds 100, so a total of 1
    // means exactly one, sent by the screen; two of its own would give 2.
    NotificationCenter::defaultCenter().addObserver(
        &observer, KVNNotificationUpdateCalendar,
        [&](const Notification& note) { announced += note.object == screen ? 1 : 100; });
    // Row 3 of the sorted list is "Helvetica-Bold", after the two Avenir names and "Helvetica".
    tap(screen->fontListTableView()->cellForRowAtIndexPath({0, 3}), QPointF(60, 20));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(StyleManager::shared().shiftFontName(), "Helvetica-Bold");
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("shiftFontName"), "Helvetica-Bold");
    EXPECT_EQ(checkedRows(), QStringList{"Helvetica-Bold"});
}

TEST_F(ShiftFontSelectTest, TheSizeSegmentsStoreTheSizeAndThePreviewTakesItsPointSizes)
{
    open();
    EXPECT_EQ(screen->fontSizeTitleLabel()->text(), "TEXT SIZE");
    EXPECT_TRUE(screen->fontSizeSegment(1)->isChecked());
    CalendarPageViewController* preview = screen->pageViewController();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->currentCalendarViewController()->month(), 5);
    // The preview selects the first of the month, not the 14th at which the clock stands.
    EXPECT_EQ(preview->currentCalendarViewController()->calendarView()->selectedDay(), 1);
    EXPECT_TRUE(preview->user()->isDefault());

    const struct {
        int segment;
        const char* title;
        CalendarFontSize stored;
        double shiftName;
        double day;
    } cases[] = {{2, "Large", CalendarFontSize::large, 18, 14}, {0, "Small", CalendarFontSize::small, 14, 10}};
    for (const auto& c : cases) {
        // Counter and observer are new for each case, so the expected 1 stands for that case's tap
        // alone.
        int announced = 0;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                        [&](const Notification&) { ++announced; });
        QAbstractButton* segment = screen->fontSizeSegment(c.segment);
        EXPECT_EQ(segment->text(), c.title);
        tap(segment, segment->rect().center());
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(announced, 1) << c.title;
        EXPECT_EQ(UserDefaultsRepository::shared().textSize(), c.stored) << c.title;
        // A second repository loads the setting for itself, so a size kept only in the shared
        // object's memory would not pass.
        UserDefaultsRepository stored;
        stored.load();
        EXPECT_EQ(stored.textSize(), c.stored) << c.title;
        EXPECT_EQ(StyleManager::calendarShiftNameFontSize(), c.shiftName) << c.title;
        EXPECT_EQ(StyleManager::calendarDayFontSize(), c.day) << c.title;
    }
}

} // namespace

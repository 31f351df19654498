// The shift table: its layout, header colours, the scroll to today, the synchronised
// scrolling, stamping from a cell and the people's names.
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendarviews/ShareShiftViewController.h"
#include "Korvane/calendarviews/ShiftTableCell.h"
#include "Korvane/calendarviews/ShiftTableCollectionViewLayout.h"
#include "Korvane/calendarviews/ShiftTableDateCell.h"
#include "Korvane/calendarviews/ShiftTableNameCell.h"
#include "Korvane/calendarviews/ShiftTableViewController.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/editing/ShiftInputButton.h"
#include "Korvane/editing/ShiftInputCell.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/FittedText.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/ScreenBySegueFixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <set>

namespace {

// Some expectations below use this constant and others a plain 45, so a change of the cell's side
// has to be carried into both.
constexpr double kSide = ShiftTableCollectionViewLayout::kItemSide;
// The owner is one of the twenty and has row 0, so SetUp adds only nineteen, and "Person 2" stands
// in row 2.
constexpr int kPeople = 20;

TEST(ShiftTableLayoutTest, ContentAndAttributesFollowTheCounts)
{
    ShiftTableCollectionViewLayout layout;
    // Attributes exist only once prepareLayout has built them. Asking earlier must give nothing
    // rather than a made-up frame.
    EXPECT_FALSE(layout.layoutAttributesForItemAtIndexPath(IndexPath::forItem(0, 0))) << "before the preparation";
    for (int days : {28, 29, 30, 31}) {
        layout.setDayCount(days);
        layout.setUserCount(3);
        // The layout is prepared after both counts are set, and again in each round, because the
        // elements are built from the counts at this point.
        layout.prepareLayout();
        EXPECT_EQ(layout.collectionViewContentSize(), QSizeF(days * kSide, 3 * kSide));
        ASSERT_EQ(layout.elements()->size(), 3u);
        EXPECT_EQ(layout.elements()->back().size(), size_t(days));
        // The item is the day and gives the column, the section is the person and gives the row.
        // For 31 days the last cell of the third person starts at x = 30 * 45 = 1350 and y = 2 *
        // 45 = 90.
        EXPECT_EQ(layout.layoutAttributesForItemAtIndexPath(IndexPath::forItem(days - 1, 2))->frame(),
                  QRectF((days - 1) * kSide, 2 * kSide, kSide, kSide));
        // One step past the end in either direction has no cell.
        EXPECT_FALSE(layout.layoutAttributesForItemAtIndexPath(IndexPath::forItem(days, 0)));
        EXPECT_FALSE(layout.layoutAttributesForItemAtIndexPath(IndexPath::forItem(0, 3)));
    }
}

TEST(ShiftTableLayoutTest, TheRectangleQueryGivesExactlyTheIntersectingCellsRowByRow)
{
    ShiftTableCollectionViewLayout layout;
    layout.setDayCount(31);
    layout.setUserCount(6);
    layout.prepareLayout();
    // The cases are a rectangle across several cells, one lying exactly on a cell, a corner, one
    // wholly outside and one reaching past the end. The first spans x from 100 to 220 and y from
    // 30 to 100, which touches columns 2 to 4 and rows 0 to 2, nine cells. The last meets columns
    // 28 to 30 and rows 4 and 5.
    const QRectF rects[] = {QRectF(100, 30, 120, 70), QRectF(45, 45, 45, 45), QRectF(0, 0, 1, 1),
                            QRectF(-50, -50, 10, 10), QRectF(1300, 200, 500, 500)};
    for (const QRectF& rect : rects) {
        // The expected cells are found by testing every cell. The comparisons are strict, so a
        // neighbour that merely shares an edge is left out: the rectangle at 45, 45 gives one
        // cell, not nine. The people form the outer loop because the order row by row is compared
        // too.
        std::vector<IndexPath> expected;
        for (int user = 0; user < 6; ++user)
            for (int day = 0; day < 31; ++day)
                if (user * kSide < rect.bottom() && (user + 1) * kSide > rect.top() && day * kSide < rect.right()
                    && (day + 1) * kSide > rect.left())
                    expected.push_back(IndexPath::forItem(day, user));
        std::vector<IndexPath> found;
        for (const CollectionViewLayoutAttributes& attributes : layout.layoutAttributesForElementsInRect(rect))
            found.push_back(attributes.indexPath);
        EXPECT_EQ(found, expected) << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    }
}

// The table opened through its segue on Wednesday 14 May 2025 at noon in Tokyo, with
// twenty people (more rows than fit) and the scroll's delay on a virtual clock.
class ShiftTableTest : public ScreenBySegueFixture {
protected:
    void SetUp() override
    {
        ScreenBySegueFixture::SetUp();
        setToday(2025, 5, 14);
        owner()->setName(QStringLiteral("Aiko"));
        for (int i = 1; i < kPeople; ++i)
            controller.addUserWithName(QStringLiteral("Person %1").arg(i));
        controller.save();
    }
    void TearDown() override
    {
        // The window goes first, so the screen is gone before the virtual clock that its delayed
        // scroll waits on.
        window.reset();
        clock.reset();
        // The region is kept in shared settings and would otherwise colour the headers of later
        // tests.
        UserDefaultsRepository::shared().setCountryOfHoliday({});
        ScreenBySegueFixture::TearDown();
    }

    // The scene must be registered before the segue can make the screen. Each call opens a new one
    // and points screen at it, which lets a test open the table several times.
    void open()
    {
        ShiftTableViewController::registerScene();
        screen = openBySegue<ShiftTableViewController>(ShiftTableViewController::KVNSegueShiftTable);
        ASSERT_NE(screen, nullptr);
    }
    void waitForTheScroll()
    {
        // The clock moves by exactly the screen's own delay, so no real time passes, and the queue
        // then runs the scroll that has fallen due.
        clock->advance(ShiftTableViewController::kScrollToTodayDelaySeconds);
        DispatchQueue::main().runUntilIdle();
    }
    QPoint gridOffset() { return screen->mainCollectionView()->contentOffset(); }
    int headerX() { return screen->dateCollectionView()->contentOffset().x(); }
    int namesY() { return screen->nameTableView()->scrollArea()->verticalScrollBar()->value(); }
    // A finger dragging the content of a list by a distance, in steps, then letting go.
    static void drag(ScrollingListView* list, QPoint from, QPoint by)
    {
        // The events are sent to the scrolled content and not to the list, so the starting point
        // is mapped into the content, which takes in how far it is already scrolled.
        QWidget* content = list->scrollArea()->widget();
        const QPoint start = content->mapFrom(list, from);
        QTest::mousePress(content, Qt::LeftButton, {}, start);
        // The distance is split into six moves, so that the list sees a drag rather than a single
        // jump. The last step is the full distance, 6 / 6.
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(content, start + by * step / 6);
        QTest::mouseRelease(content, Qt::LeftButton, {}, start + by);
        DispatchQueue::main().runUntilIdle();
    }
    ShiftTableDateCell* header(int day)
    {
        // Days count from 1 and items from 0.
        return static_cast<ShiftTableDateCell*>(
            screen->dateCollectionView()->cellForItemAtIndexPath(IndexPath::forItem(day - 1, 0)));
    }

    // The clock is in place from the moment the fixture is built, before any screen can schedule
    // work. It is an optional so that TearDown can end it ahead of the base's own teardown.
    std::optional<VirtualTime> clock{std::in_place};
    ShiftTableViewController* screen = nullptr;
};

TEST_F(ShiftTableTest, AMonthGivesAColumnPerDayAndTheGridIsDaysByPeople)
{
    open();
    struct Case {
        int steps;
        int days;
    };
    // May 2025, then back to April, March and February 2025, then on to February 2024.
    for (const Case& c : {Case{0, 31}, Case{1, 30}, Case{1, 31}, Case{1, 28}, Case{12, 29}}) {
        // The steps add up from one case to the next. Together they go back 1 + 1 + 1 + 12 = 15
        // months, from May 2025 to February 2024, a leap year with 29 days.
        for (int i = 0; i < c.steps; ++i)
            screen->prevMonthBarButton()->trigger();
        EXPECT_EQ(screen->dateCollectionView()->numberOfItemsInSection(0), c.days);
        // Each person is a section of the grid, so the last person is asked for, who has as many
        // days as the header.
        EXPECT_EQ(screen->mainCollectionView()->numberOfItemsInSection(kPeople - 1), c.days);
        EXPECT_EQ(screen->mainCollectionView()->scrollArea()->widget()->size(), QSize(c.days * 45, kPeople * 45));
        EXPECT_EQ(screen->nameTableView()->numberOfRowsInSection(0), kPeople);
    }
    EXPECT_EQ(screen->title(), "Feb 2024");
}

TEST_F(ShiftTableTest, HolidaysColourTheHeaderOnlyWithARegion)
{
    addHoliday(QDate(2025, 5, 5), "Children's Day");
    for (const QString& region : {QString(), QStringLiteral("none"), QStringLiteral("japanese__ja")}) {
        SCOPED_TRACE(region.toStdString());
        // The region is set before the screen opens, so the new header is coloured by it.
        UserDefaultsRepository::shared().setCountryOfHoliday(region);
        open();
        EXPECT_EQ(header(5)->dayOfWeekLabel().text(), "Mon");
        // The test's shorthand for a chosen region is a text longer than four characters: the
        // empty one and "none" fall out, "japanese__ja" remains. Only then is Monday the 5th red,
        // while Sunday the 4th and Saturday the 3rd keep their colours in all three rounds.
        EXPECT_EQ(header(5)->dayOfWeekLabel().color(),
                  region.size() > 4 ? SystemColor::systemRed() : SystemColor::label());
        EXPECT_EQ(header(4)->dayOfWeekLabel().color(), SystemColor::systemRed());
        EXPECT_EQ(header(3)->dayOfWeekLabel().color(), SystemColor::systemBlue());
        EXPECT_EQ(header(5)->dayLabel().text(), "5");
    }
}

TEST_F(ShiftTableTest, TodaysColumnComesToTheLeftEdgeHalfASecondAfterEachReloadEchoingNothing)
{
    open();
    // The scroll bar is moved by code and not by a finger, and only a user's scrolling may carry
    // the other parts along.
    screen->mainCollectionView()->scrollArea()->verticalScrollBar()->setValue(40);
    EXPECT_EQ(namesY(), 0) << "an offset set by code is not echoed";
    EXPECT_EQ(gridOffset().x(), 0);
    waitForTheScroll();
    // The 14th is column 13, so its left edge is at 13 * 45 = 585. The header has to arrive at the
    // same place, or the dates would stand over the wrong columns.
    EXPECT_EQ(gridOffset().x(), 13 * 45);
    EXPECT_EQ(headerX(), 13 * 45);
    EXPECT_EQ(namesY(), 0) << "the scroll to today moves no other view";

    // June does not contain today, so the same wait must leave the grid at its start. Going back
    // to May reloads the table, and the scroll has to happen again.
    screen->nextMonthBarButton()->trigger();
    waitForTheScroll();
    EXPECT_EQ(gridOffset().x(), 0) << "another month starts on its first day";
    screen->prevMonthBarButton()->trigger();
    waitForTheScroll();
    EXPECT_EQ(gridOffset().x(), 13 * 45);
}

// A drag ends in a fling, and the fling is the user's too: the other parts follow it to
// the end.
TEST_F(ShiftTableTest, DragsScrollTheOtherPartsAlong)
{
    open();
    // The scroll to today is finished first, so that it cannot mix with the drags. It also leaves
    // the grid away from its left edge, with room to move in both directions.
    waitForTheScroll();
    const QPoint start = gridOffset();

    // The content follows the finger, so dragging left and up makes both offsets grow. The later
    // drags go right and down and make them shrink.
    drag(screen->mainCollectionView(), QPoint(200, 200), QPoint(-100, -60));
    const QPoint afterGrid = gridOffset();
    EXPECT_GT(afterGrid.x(), start.x());
    EXPECT_GT(afterGrid.y(), start.y());
    EXPECT_EQ(headerX(), afterGrid.x()) << "the grid moves the header sideways";
    EXPECT_EQ(namesY(), afterGrid.y()) << "and the names up and down";

    drag(screen->dateCollectionView(), QPoint(150, 20), QPoint(90, 0));
    EXPECT_LT(headerX(), afterGrid.x());
    EXPECT_EQ(gridOffset(), QPoint(headerX(), afterGrid.y())) << "the header moves only the grid's columns";
    EXPECT_EQ(namesY(), afterGrid.y());

    // The header's place is kept so that the next drag, up and down on the names, can be shown to
    // leave the columns alone.
    const int headerAfter = headerX();
    drag(screen->nameTableView(), QPoint(40, 100), QPoint(0, 50));
    EXPECT_LT(namesY(), afterGrid.y());
    EXPECT_EQ(gridOffset(), QPoint(headerAfter, namesY())) << "the names move only the grid's rows";
    EXPECT_EQ(headerX(), headerAfter);
}

TEST_F(ShiftTableTest, ACellTapStampsForThatPersonFromThatDay)
{
    open();
    // Item 11 is the 12th of the month and section 2 the third person, called "Person 2" because
    // the owner comes first.
    screen->mainCollectionView()->tapItemAtIndexPath(IndexPath::forItem(11, 2));
    DispatchQueue::main().runUntilIdle();
    auto* presented = qobject_cast<NavigationController*>(screen->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto* stamping = qobject_cast<ShiftInputViewController*>(presented->topViewController());
    ASSERT_NE(stamping, nullptr);
    EXPECT_EQ(stamping->user(), screen->users().at(2));
    EXPECT_EQ(stamping->user()->name(), "Person 2");
    EXPECT_EQ(stamping->selectedDate(), QFCalendarUtil::dateWithYear(2025, 5, 12, Calendar::gregorian()));
    // The stamping screen gets a day at 8 o'clock and not at midnight. This is checked on its own
    // because the comparison above only shows that both dates are made the same way.
    EXPECT_EQ(DateUtil::component(*stamping->selectedDate(), CalendarUnit::Hour), 8);
    EXPECT_TRUE(stamping->isModal());
    ASSERT_NE(stamping->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_EQ(stamping->navigationItem().rightBarButtonItem()->style(), BarButtonItem::Style::Done);
}

// A finger on the grid, as a user taps it: the press and release reach the grid's content,
// the stamping screen opens once, and a pattern tapped there lands on that person and day.
TEST_F(ShiftTableTest, AFingerOnACellOpensStampingOnceAndStampsThatPersonsDay)
{
    KVNShiftPattern* pattern = addPattern({.name = "Night", .start = "22:00"});
    controller.save();
    open();
    QWidget* content = screen->mainCollectionView()->scrollArea()->widget();
    // The halves aim at the middle of the square: column 11 and row 2 give about x = 517 and y =
    // 112 in the grid's content.
    const QPoint cell(int(11.5 * kSide), int(2.5 * kSide)); // 12 May, the third person
    QTest::mousePress(content, Qt::LeftButton, {}, cell);
    QTest::mouseRelease(content, Qt::LeftButton, {}, cell);
    DispatchQueue::main().runUntilIdle();

    auto* presented = qobject_cast<NavigationController*>(screen->presentedViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(presented->presentedViewController(), nullptr) << "the stamping screen was presented again over itself";
    auto* stamping = qobject_cast<ShiftInputViewController*>(presented->topViewController());
    ASSERT_NE(stamping, nullptr);
    ShiftInputButton* button = nullptr;
    // The button is found by the pattern it carries and not by its position, so the order of the
    // buttons does not matter. An item without a cell is passed over.
    for (int item = 0; item < stamping->collectionView()->numberOfItemsInSection(0); ++item) {
        auto* candidate = static_cast<ShiftInputCell*>(stamping->collectionView()->cellForItemAtIndexPath({0, item}));
        if (candidate && candidate->shiftButton()->shiftPattern() == pattern)
            button = candidate->shiftButton();
    }
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    DispatchQueue::main().runUntilIdle();

    // The store is asked rather than the screen, which shows that the tap was really saved for
    // this person and this day.
    KVNEvent* stamped = controller.shiftEventWithUser(stamping->user(), 2025, 5, 12);
    EXPECT_EQ(stamping->user()->name(), "Person 2");
    ASSERT_NE(stamped, nullptr);
    ASSERT_NE(stamped->shiftPattern(), nullptr);
    EXPECT_EQ(stamped->shiftPattern()->name(), pattern->name());
    EXPECT_EQ(controller.shiftEventWithUser(owner(), 2025, 5, 12), nullptr) << "not on the owner's day";
}

TEST_F(ShiftTableTest, AddingAPersonAppendsARowAndRenamingReloads)
{
    open();
    // Adding and renaming both ask through an alert with one text field, so one helper answers
    // both. The field is cleared first because renaming may start from the old name.
    const auto answer = [](const QString& name) {
        AlertController* alert = Presenter::shared().topAlert();
        ASSERT_NE(alert, nullptr);
        alert->textFields().front()->clear();
        alert->textFields().front()->insert(name); // typed, also where a key sequence has no key for it
        alert->tapButtonWithTitle("OK");
        DispatchQueue::main().runUntilIdle();
    };
    QTest::mouseClick(screen->userAddButton(), Qt::LeftButton);
    answer(QString::fromUtf8("新しい人"));
    ASSERT_EQ(screen->nameTableView()->numberOfRowsInSection(0), kPeople + 1);
    const auto nameInRow = [&](int row) {
        return static_cast<ShiftTableNameCell*>(
                   screen->nameTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)))
            ->nameLabel()
            ->text();
    };
    // Rows count from 0, so kPeople is the index of the new last row.
    EXPECT_EQ(nameInRow(kPeople), QString::fromUtf8("新しい人"));
    // The grid has to grow with the list of names, or the new person's row would have no cells
    // beside it.
    EXPECT_EQ(screen->mainCollectionView()->scrollArea()->widget()->height(), (kPeople + 1) * 45);

    // A tap on a name asks for a new one. The row must show it without the table being opened
    // again.
    screen->nameTableView()->tapRowAtIndexPath(IndexPath::forRow(1, 0));
    answer("Ken");
    EXPECT_EQ(nameInRow(1), "Ken");
}

// The corner button is the touch-style one of the other screens, and its title, in either
// language, is drawn whole with a margin to the face's edges on both sides.
TEST_F(ShiftTableTest, TheAddButtonIsTouchStyleAndItsTitleKeepsClearOfItsEdges)
{
    constexpr double kLeastMargin = 6;
    for (const char* locale : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(locale);
        ScopedLocale language{QString::fromLatin1(locale)};
        open();
        // The button is looked up by its place in the corner and not through the screen's
        // accessor, so the cast fails if something else is drawn there.
        auto* button = qobject_cast<RaisedButton*>(screen->view()->childAt(QPoint(10, 10)));
        ASSERT_NE(button, nullptr) << "the corner shows a plain desktop button";
        const QString title = button->currentTitle();
        EXPECT_EQ(title, ViewControllerConveniences::localized("AddNewUser"));
        // The width left for the title is the button's face less its insets. The title may shrink
        // to 0.6 of its size to fit into it, and a returned text that differs from the title means
        // it was elided.
        const double room = button->faceRect().marginsRemoved(QMarginsF(button->contentEdgeInsets())).width();
        EXPECT_EQ(FittedText::fit(button->font(), title, room, 0.6).text, title) << "elided";
        EXPECT_GE(button->contentEdgeInsets().left(), kLeastMargin);
        EXPECT_GE(button->contentEdgeInsets().right(), kLeastMargin);
        // The table is closed before the next language, so that each round opens and looks at its
        // own screen.
        screen->dismissViewControllerAnimated(false);
        DispatchQueue::main().runUntilIdle();
    }
}

TEST_F(ShiftTableTest, OpenedFromTheMenuItMayTurnToEitherLandscapeSide)
{
    open();
    // The screen and the navigation controller around it are both asked, since each gives its own
    // answer about turning.
    for (const ViewController* shown :
         std::initializer_list<const ViewController*>{screen, screen->navigationController()}) {
        EXPECT_EQ(shown->supportedInterfaceOrientations(), InterfaceOrientationMask::AllButUpsideDown);
        EXPECT_TRUE(shown->shouldAutorotate());
    }
}

TEST_F(ShiftTableTest, TheShareButtonSaysItSendsTheShifts)
{
    const std::pair<const char*, const char*> cases[] = {{"en_US", "Send shifts"}, {"ja_JP", "シフトを送る"}};
    for (const auto& [locale, title] : cases) {
        setLocale(locale);
        open();
        EXPECT_EQ(screen->shareBarButton()->title(), QString::fromUtf8(title)) << locale;
    }
}

TEST_F(ShiftTableTest, SharingAsksForAFirstNameBeforeTheShareScreenOpensOnTheMonth)
{
    // An owner counts as unnamed while the name is the localised default text, so SetUp's "Aiko"
    // is replaced by it here.
    owner()->setName(Bundle::mainBundle().localizedString(QStringLiteral("OwnerName")));
    controller.save();
    open();
    // The table moves on to June so that the share screen's month can be told apart from the
    // current one.
    screen->nextMonthBarButton()->trigger();
    screen->shareBarButton()->trigger();
    DispatchQueue::main().runUntilIdle();
    AlertController* ask = Presenter::shared().topAlert();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title(), "Please enter your name first.");
    ask->tapButtonWithTitle("OK");
    DispatchQueue::main().runUntilIdle();
    AlertController* name = Presenter::shared().topAlert();
    ASSERT_NE(name, nullptr);
    ASSERT_FALSE(name->textFields().empty());
    name->textFields().front()->setText("Aiko");
    name->tapButtonWithTitle("OK");
    DispatchQueue::main().runUntilIdle();
    // The owner has the first row, and the new name must show there at once.
    EXPECT_EQ(static_cast<ShiftTableNameCell*>(screen->nameTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)))
                  ->nameLabel()
                  ->text(),
              "Aiko");
    // As on the main screen, entering the name does not open the share screen, and the button has
    // to be pressed again.
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "no share screen yet";

    screen->shareBarButton()->trigger();
    DispatchQueue::main().runUntilIdle();
    auto* presented = qobject_cast<NavigationController*>(screen->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto* share = qobject_cast<ShareShiftViewController*>(presented->topViewController());
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(std::make_pair(share->year(), share->month()), std::make_pair(qint64(2025), qint64(6)));
}

TEST_F(ShiftTableTest, EmptyLongAndJapaneseNamesStayInTheirRow)
{
    const QList<KVNUser*> people = controller.allUsers();
    const QString names[] = {QString(), QString(60, QChar('W')), QString::fromUtf8("山田 花子"),
                             QStringLiteral("Alexandra Konstantinopoulou")};
    // The names start with the second person, so names[0] belongs to row 1, and the owner's row
    // stays as it was.
    for (int i = 0; i < 4; ++i)
        people[i + 1]->setName(names[i]);
    // The long shift name goes to the person in row 2 on the 14th, which is the cell at item 13,
    // section 2 looked at below.
    addShift(addPattern({QString(40, QChar('N'))}), QDate(2025, 5, 14), people[2]);
    controller.save();
    open();
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        auto* cell = static_cast<ShiftTableNameCell*>(
            screen->nameTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        // The cell keeps the name as it was given, even where its label shows a wrapped or
        // shortened form.
        EXPECT_EQ(cell->name(), names[row - 1]);
        EXPECT_TRUE(cell->contentView()->rect().contains(cell->nameLabel()->geometry()));
        // Shown whole or elided, line by line within the column: never cut on both sides.
        const QLabel* label = cell->nameLabel();
        // The cell breaks the name into lines itself, so the label's text already holds the line
        // breaks. The spare pixel in the height allows for rounding.
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size() * label->fontMetrics().lineSpacing(), label->contentsRect().height() + 1);
        for (const QString& line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width())
                << line.toStdString();
        // A break stands where the name had a space, so putting the spaces back must give the full
        // name again. A text that still differs has to carry an ellipsis, so that the reader can
        // see something is missing.
        const QString shown = label->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_TRUE(shown == names[row - 1] || shown.contains(QStringLiteral("…"))) << shown.toStdString();
        EXPECT_EQ(screen->nameTableView()->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).height(), kSide)
            << "the grid's pitch, whatever the name";
    }
    auto* shift = static_cast<ShiftTableCell*>(
        screen->mainCollectionView()->cellForItemAtIndexPath(IndexPath::forItem(13, 2)));
    // The long name stays complete in the cell's text, and the cell keeps its square. Shortening
    // affects only what is drawn.
    EXPECT_EQ(shift->shiftNameLabel().text(), QString(40, QChar('N')));
    EXPECT_TRUE(shift->contentView()->rect().contains(shift->shiftNameLabel().frame()));
    EXPECT_EQ(shift->frame(), QRectF(13 * kSide, 2 * kSide, kSide, kSide));
}

// The columns of a frame where a cell drawn on white leaves ink.
std::pair<int, int> inkColumns(ShiftTableCell& cell, const QRect& frame)
{
    QImage image(cell.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    cell.render(&image);
    // The two start just outside the frame on opposite sides. If nothing is drawn they stay there
    // and first is greater than last, which the caller takes as no ink.
    int first = frame.right() + 1, last = frame.left() - 1;
    for (int x = frame.left(); x <= frame.right(); ++x)
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// A name too wide for its square is drawn smaller, down to half its size, and only then
// elided, as the month grid fits it: never cut at the square's sides.
TEST_F(ShiftTableTest, ShiftNamesShrinkThenElideInsideTheirSquare)
{
    struct Case {
        QString name;
        bool shrinks, elided;
    };
    const Case cases[] = {
        {"Day", false, false},
        {QString::fromUtf8("夜勤"), false, false},
        {"Early shift", true, false},
        {"Nachtschicht Station 4B", true, true},
        {QString(40, QChar('N')), true, true},
    };
    // The five names go to the owner on 1 to 5 May, so case i is found in column i of row 0.
    for (int i = 0; i < int(std::size(cases)); ++i)
        addShift(addPattern({cases[i].name, "8:00", 540, 60, false, "000000"}), QDate(2025, 5, 1 + i));
    open();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name.toStdString());
        auto* cell = static_cast<ShiftTableCell*>(
            screen->mainCollectionView()->cellForItemAtIndexPath(IndexPath::forItem(i, 0)));
        const CellText& label = cell->shiftNameLabel();
        EXPECT_EQ(label.text(), c.name);
        const FittedText& shown = label.fitted();
        // The text as drawn equals the name only if it was not elided. "Early shift" is the case
        // in between: it shrinks but stays whole.
        EXPECT_EQ(shown.text == c.name, !c.elided) << shown.text.toStdString();
        if (c.elided) {
            EXPECT_TRUE(shown.text.endsWith(QChar(0x2026)));
            // Without its ellipsis the drawn text must be the beginning of the name, so letters
            // may be lost only at the end.
            EXPECT_TRUE(c.name.startsWith(shown.text.chopped(1)));
        }
        const int pixels = label.font().pixelSize();
        EXPECT_EQ(shown.font.pixelSize() < pixels, c.shrinks);
        // The limit is rounded down to whole pixels. At a scale of one half, a font of 13 pixels
        // could go down to 6.
        EXPECT_GE(shown.font.pixelSize(), int(pixels * KVNMonthlyCalendarView::kMinimumShiftNameScale));
        const auto [first, last] = inkColumns(*cell, label.frame());
        EXPECT_LE(first, last) << "drawn";
        // Both comparisons are strict, so at least one blank column is left on each side. Ink in
        // an outermost column could mean that a letter is cut there.
        EXPECT_GT(first, label.frame().left()) << "not cut at the left";
        EXPECT_LT(last, label.frame().right()) << "not cut at the right";
    }
}

} // namespace

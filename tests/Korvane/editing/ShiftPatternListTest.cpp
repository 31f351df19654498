/*
 * Drives the shift pattern list through simulated clicks, drags and alert buttons, then compares
 * what the rows show with what the store holds. The fixture adds two patterns and opens the
 * stamping screen, from which most tests reach the list by its toolbar entry. The window owns the
 * whole tree of controllers, and the raw pointers kept beside it are valid only while it lives. UI
 * work is queued, so the helpers run the main queue after an action before anything is read.
 * Deleting and reordering need the table in edit mode first, since their controls belong to it.
 */
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/editing/ShiftEditViewController.h"
#include "Korvane/editing/ShiftInputButton.h"
#include "Korvane/editing/ShiftInputCell.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/editing/ShiftPatternCell.h"
#include "Korvane/editing/ShiftPatternListViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <QTest>
#include <QToolButton>

namespace {

QString localized(const char* key)
{
    return Bundle::mainBundle().localizedString(QString::fromLatin1(key));
}

// The pattern list as a user reaches it: from the stamping screen's toolbar.
class ShiftPatternListTest : public KorvaneStoreFixture {
protected:
    // The base fixture comes first because the patterns are made through its controller. Presenter
    // and the animation switch are shared state, so both are put into a known condition here. Dusk
    // is added last and therefore lands at the end of the list, which the dragging test relies on.
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        controller.createInitialShiftPatterns();
        early = addPattern({.name = "Dawn", .start = "6:00"});
        late = addPattern({.name = "Dusk", .start = "13:00"});
    }
    void TearDown() override
    {
        // The window goes before the base teardown, so the screens that point at patterns are
        // destroyed while the fixture's data is still there.
        window.reset();
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    void openStamping()
    {
        // The raw pointers are taken before each move, because the unique_ptr is empty afterwards.
        // Ownership passes from the screen to the navigation controller and from there to the
        // window, so stamping and navigation stay valid until window.reset().
        auto made = ShiftInputViewController::viewController();
        stamping = made.get();
        stamping->setSelectedDate(Date::now());
        auto root = std::make_unique<DefaultNavigationController>(std::move(made));
        navigation = root.get();
        window = std::make_unique<Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }
    void openList()
    {
        openStamping();
        QToolButton* entry = stamping->toolbar()->buttonForItem(stamping->shiftListBarButtonItem());
        ASSERT_TRUE(entry && entry->isEnabled());
        QTest::mouseClick(entry, Qt::LeftButton);
        // The wait ends as soon as another controller is on top, and the cast then proves that it
        // is the list. A failed ASSERT in a helper leaves only that helper, so the calling test
        // would go on with list still null.
        DispatchQueue::main().runUntil([&] { return navigation->topViewController() != stamping; }, 5);
        list = qobject_cast<ShiftPatternListViewController*>(navigation->topViewController());
        ASSERT_NE(list, nullptr);
        DispatchQueue::main().runUntilIdle();
    }
    void tapBarItem(BarButtonItem* item)
    {
        QTest::mouseClick(navigation->navigationBar()->buttonForItem(item), Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
    }
    void tapEdit() { tapBarItem(list->navigationItem().rightBarButtonItem()); }
    void goBack()
    {
        QTest::mouseClick(navigation->navigationBar()->backButton(), Qt::LeftButton);
        DispatchQueue::main().runUntil([&] { return navigation->topViewController() == stamping; }, 5);
        DispatchQueue::main().runUntilIdle();
    }

    // Takes the cell from section 0 with an unchecked cast, so the table must hold nothing but
    // ShiftPatternCell there.
    ShiftPatternCell* row(int index)
    {
        return static_cast<ShiftPatternCell*>(list->tableView()->cellForRowAtIndexPath({0, index}));
    }
    // The index is looked up anew on each call, so it still fits after a deletion or a move, where
    // a remembered row number would not.
    int rowOf(KVNShiftPattern* pattern) { return int(list->shiftPatterns().indexOf(pattern)); }
    // Reads the labels of the cells rather than the list's patterns, so a table that was not
    // reloaded after a change shows up as a difference.
    QStringList shownNames()
    {
        QStringList names;
        for (int index = 0; index < list->tableView()->numberOfRowsInSection(0); ++index)
            names << row(index)->nameLabel()->text();
        return names;
    }
    // The delete control, then the confirmation button, as a finger does them; the alert that asks.
    AlertController* askToDelete(KVNShiftPattern* pattern)
    {
        // Needs edit mode, so tapEdit() comes first. The result is null when the row has no delete
        // control and also when no alert has come up by the end of the wait, so callers check it
        // before use.
        ShiftPatternCell* cell = row(rowOf(pattern));
        if (!cell || !cell->deleteControl())
            return nullptr;
        QTest::mouseClick(cell->deleteControl(), Qt::LeftButton);
        QTest::mouseClick(cell->deleteConfirmationButton(), Qt::LeftButton);
        DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() != nullptr; }, 5);
        return Presenter::shared().topAlert();
    }
    // Waits for the alert to go and then drains the queue, so the work started by the button is
    // done before the test reads the list or the store.
    void answer(const char* buttonKey)
    {
        ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(localized(buttonKey)));
        DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() == nullptr; }, 5);
        DispatchQueue::main().runUntilIdle();
    }
    // Joins name and position, as in "Dusk@0", so one comparison covers both the order of the
    // patterns and the numbers stored for them.
    QStringList storedNames()
    {
        QStringList names;
        for (KVNShiftPattern* pattern : controller.shiftPatternsWithCompany(owner()->defaultCompany()))
            names << QStringLiteral("%1@%2").arg(pattern->name()).arg(pattern->position());
        return names;
    }
    QStringList stampingButtonNames()
    {
        QStringList names;
        CollectionView* buttons = stamping->collectionView();
        // Counting starts at item 1, leaving out the first button. The name is read straight
        // through the pattern pointer, so the buttons from there on must carry a pattern.
        for (int item = 1; item < buttons->numberOfItemsInSection(0); ++item) {
            auto* cell = static_cast<ShiftInputCell*>(buttons->cellForItemAtIndexPath({0, item}));
            names << cell->shiftButton()->shiftPattern()->name();
        }
        return names;
    }

    KVNShiftPattern* early = nullptr;
    KVNShiftPattern* late = nullptr;
    // Owns every screen on show; the three pointers below only look into its tree.
    std::unique_ptr<Window> window;
    NavigationController* navigation = nullptr;
    ShiftInputViewController* stamping = nullptr;
    ShiftPatternListViewController* list = nullptr;
};

TEST_F(ShiftPatternListTest, ShowsTheOwnersPatternsInTheirOrderWithTheirHours)
{
    // The alarm is set and saved before the list opens, so the row is built with it. Dusk is left
    // without one as the counterpart for the hidden bell.
    early->setAlarm(true);
    controller.save();
    openList();
    QStringList expected;
    for (KVNShiftPattern* pattern : controller.shiftPatternsWithCompany(owner()->defaultCompany()))
        expected << pattern->name();
    EXPECT_EQ(shownNames(), expected);
    EXPECT_EQ(list->user(), owner());
    EXPECT_EQ(list->navigationItem().title(), localized("ShiftPatternList"));
    EXPECT_EQ(list->addButton()->title(ControlState::Normal), localized("AddShiftPattern"));
    // ICU puts a narrow no-break space before AM and PM.
    EXPECT_EQ(row(rowOf(early))->timeLabel()->text().replace(QChar(0x202F), ' '), "6:00 AM - 3:00 PM");
    EXPECT_EQ(row(rowOf(early))->shiftPattern(), early);
    EXPECT_FALSE(row(rowOf(early))->alarmIcon()->isHidden()) << "the bell of a pattern that rings";
    EXPECT_TRUE(row(rowOf(late))->alarmIcon()->isHidden());
}

TEST_F(ShiftPatternListTest, ADayOffReadsMidnightToMidnightWhateverItsStoredHours)
{
    // The stored start and duration are deliberately not midnight and not zero, so "0:00 - 0:00"
    // can only come from the day-off flag. Dusk, checked at the end, shows that ordinary rows keep
    // their own hours.
    KVNShiftPattern* off = addPattern({.name = "Off", .start = "9:30", .duration = 300, .dayOff = true});
    openList();
    QLabel* time = row(rowOf(off))->timeLabel();
    EXPECT_EQ(time->text(), "0:00 - 0:00");
    EXPECT_TRUE(time->styleSheet().contains(SystemColor::secondaryLabel().name(QColor::HexArgb)))
        << time->styleSheet().toStdString();
    EXPECT_NE(row(rowOf(late))->timeLabel()->text(), "0:00 - 0:00");
}

TEST_F(ShiftPatternListTest, ThePersonHandedOverIsTheOneWhosePatternsAreListed)
{
    // Ben needs a company before the pattern is added, because the pattern is attached to his
    // default company. Expecting Night alone also proves that the owner's Dawn and Dusk stay out
    // of his list.
    KVNUser* ben = controller.createUser();
    ben->setName(QStringLiteral("Ben"));
    controller.createCompanyWithUser(ben);
    controller.save();
    KVNShiftPattern* night = addPattern({.name = "Night", .start = "22:00"}, ben->defaultCompany());
    openStamping();
    // The person is changed on the open stamping screen, and the segue is then performed directly,
    // so the list can only know Ben from what the segue hands over.
    stamping->setUser(ben);
    stamping->performSegueWithIdentifier(ShiftInputViewController::KVNSeguePushShiftListView, nullptr);
    DispatchQueue::main().runUntilIdle();
    list = qobject_cast<ShiftPatternListViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->user(), ben);
    EXPECT_EQ(shownNames(), QStringList({night->name()}));
}

struct DeletionCase {
    const char* label;
    bool stamped;
    const char* button;
    const char* expectedMessage;
    bool deleted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DeletionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DeletionCase& c, std::ostream* os)
{
    *os << c.label;
}

class ShiftPatternDeletionTest : public ShiftPatternListTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(ShiftPatternDeletionTest, AsksFirstAndDeletesOnlyOnOK)
{
    const DeletionCase& c = GetParam();
    // Only the "used" cases stamp Dusk, which decides the message expected in the alert. Dawn is
    // stamped on 3 May in every case, so there is a shift that must survive.
    if (c.stamped) {
        addShift(late, {2025, 5, 1});
        addShift(late, {2025, 5, 2});
    }
    addShift(early, {2025, 5, 3});
    openList();
    const QStringList before = shownNames();
    // Taken after the list is open, so whatever opening it may write does not count as a change in
    // the Cancel case.
    const QString dumpBefore = storeDump();
    int updates = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                    [&](const auto&) { ++updates; });

    tapEdit();
    AlertController* alert = askToDelete(late);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), localized("DeleteShiftPattern"));
    EXPECT_EQ(alert->message(), localized(c.expectedMessage));
    answer(c.button);

    if (c.deleted) {
        QStringList expected = before;
        expected.removeAll("Dusk");
        EXPECT_EQ(shownNames(), expected);
        EXPECT_FALSE(storedNames().join(',').contains("Dusk"));
        // In the unused case these two days were empty from the start, so the checks say something
        // only when Dusk was stamped.
        EXPECT_EQ(controller.shiftEventWithUser(owner(), 2025, 5, 1), nullptr) << "the day lost its shift";
        EXPECT_EQ(controller.shiftEventWithUser(owner(), 2025, 5, 2), nullptr);
        ASSERT_NE(controller.shiftEventWithUser(owner(), 2025, 5, 3), nullptr) << "other days keep theirs";
        // One notification for the whole deletion, even when two days lose their shift.
        EXPECT_EQ(updates, 1);
    } else {
        EXPECT_EQ(shownNames(), before);
        EXPECT_EQ(storeDump(), dumpBefore);
        EXPECT_EQ(updates, 0);
    }
}

// The label becomes the end of the test's name, as in ".../usedOK", so it may hold only letters,
// digits and underscores and must differ between cases.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftPatternDeletionTest,
                         ::testing::Values(DeletionCase{"usedOK", true, "OK", "ShiftPatternIsUsed", true},
                                           DeletionCase{"usedCancel", true, "Cancel", "ShiftPatternIsUsed", false},
                                           DeletionCase{"unusedOK", false, "OK", "DeleteShiftPatternMessage", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ShiftPatternListTest, DraggingTheLastRowToTheTopRenumbersEveryPatternAndTheStampingButtonsFollow)
{
    openList();
    const QStringList before = shownNames();
    const int last = int(before.size()) - 1;
    // At least three rows are needed, so that the drag passes over rows in between instead of
    // merely swapping two neighbours.
    ASSERT_GE(last, 2);
    ASSERT_EQ(before.at(last), "Dusk");
    int updates = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                    [&](const auto&) { ++updates; });
    tapEdit();
    QWidget* handle = row(last)->reorderControl();
    ASSERT_NE(handle, nullptr);
    // The handle moves with its row, so each step is aimed at a fixed point of the screen.
    const QPoint start = handle->mapToGlobal(QPoint(handle->width() / 2, handle->height() / 2));
    // The way up is the height of all rows above the last. With last = 4 that is four row heights,
    // covered in six moves of two thirds of a row each.
    const int up = int(ShiftPatternCell::kRowHeight * last);
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFromGlobal(start));
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(handle, handle->mapFromGlobal(start - QPoint(0, up * step / 6)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(start - QPoint(0, up)));
    DispatchQueue::main().runUntilIdle();

    // Dusk in front, the others in their old order: from A, B, Dusk with last = 2 comes Dusk, A,
    // B, stored as Dusk@0, A@1, B@2.
    const QStringList order = QStringList({"Dusk"}) + before.mid(0, last);
    EXPECT_EQ(shownNames(), order);
    QStringList numbered;
    for (int index = 0; index <= last; ++index)
        numbered << QStringLiteral("%1@%2").arg(order.at(index)).arg(index);
    EXPECT_EQ(storedNames(), numbered) << "positions 0 to n - 1 in the new order";
    EXPECT_EQ(updates, 1);

    // The stamping screen was built before the drag, so matching names show that it took over the
    // new order and did not keep its first one.
    goBack();
    EXPECT_EQ(stampingButtonNames(), order);
}

TEST_F(ShiftPatternListTest, ARowOpensTheEditorOnItsPatternAndTheAddButtonIsOn)
{
    openList();
    EXPECT_TRUE(list->addButton()->isEnabled());
    list->tableView()->tapRowAtIndexPath({0, rowOf(late)});
    DispatchQueue::main().runUntilIdle();
    // The editor is presented inside a navigation controller of its own, so it is found as that
    // controller's top screen and not on the list's stack.
    auto* editorNavigation = qobject_cast<NavigationController*>(list->presentedViewController());
    ASSERT_NE(editorNavigation, nullptr);
    auto* editor = qobject_cast<ShiftEditViewController*>(editorNavigation->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->shiftPattern(), late);
    EXPECT_EQ(editor->nameTextField()->text(), late->name());
    EXPECT_FALSE(row(rowOf(late))->isSelected());
}

} // namespace

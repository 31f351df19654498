// The main screen's action menu: its entries in order, Cancel, and the holiday refresh.
#include "Korvane/DatePickerDialog/DatePickerDialog.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/settings/SettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DayPickerView.h"
#include "platform/ui/NavigationController.h"
#include "tests/Korvane/calendarviews/MainCalendarScreen.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackHolidayService.h"
#include "tests/support/RecordedUserMessages.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// The tests open the main calendar, pick entries from its action menu and check what changes: the
// shown month, the selected day, the detail title and the store. Date entries go through a dialog
// whose calendar is operated with real mouse clicks. The derived fixture adds a local holiday
// server and a recorder of user messages, so a refresh runs from the menu to the store without
// leaving the machine. Work posted to the main queue has to be drained or waited for before
// checking.
class MainCalendarActionTest : public MainCalendarScreen {
protected:
    // The sheet's own title comes first, then its actions in order. The sheet is left open, so a
    // test can go on to tap one of its buttons; with no alert up the list is empty.
    QStringList menuTitles()
    {
        screen->actionButtonTapped();
        DispatchQueue::main().runUntilIdle();
        AlertController* sheet = Presenter::shared().topAlert();
        if (!sheet)
            return {};
        QStringList titles{sheet->title()};
        for (const AlertController::Action& action : sheet->actions())
            titles << action.title;
        return titles;
    }

    // The date dialog the menu's first entry opened, on the window.
    DatePickerDialog* dialog() { return window->findChild<DatePickerDialog*>(); }
    void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        DispatchQueue::main().runUntilIdle();
    }
    // Turns the dialog's month back and taps a day of the month it then shows.
    void pickInDialog(int monthsBack, int day)
    {
        // Needs the dialog to be open already, as dialog() is dereferenced unchecked. The month
        // buttons and the day grid are child widgets inside Qt's calendar, so they are looked up
        // by object name and by type.
        QCalendarWidget* calendar = dialog()->datePicker()->calendarWidget();
        for (int i = 0; i < monthsBack; ++i)
            tap(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")));
        auto* days = calendar->findChild<QTableView*>();
        const QAbstractItemModel* model = days->model();
        bool inShownMonth = false;
        // Row 0 holds the weekday names when the calendar shows its header, so the scan begins
        // below it.
        for (int row = 1; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                const int shown = model->data(cell).toInt();
                // The grid also shows days of the neighbouring months, and each 1 marks a change
                // of month. With weeks starting on Sunday, March 2025 is preceded by 23 to 28
                // February: those are skipped, the 1 turns the flag on, and the next 1, in April,
                // turns it off.
                inShownMonth = shown == 1 ? !inShownMonth : inShownMonth;
                if (inShownMonth && shown == day) {
                    // visualRect() gives viewport coordinates, so the click has to go to the
                    // viewport and not to the table itself.
                    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(cell).center());
                    return;
                }
            }
        ADD_FAILURE() << "no day " << day << " in the dialog's month";
    }
};

TEST_F(MainCalendarActionTest, TheMenuOffersItsActionsInOrderAndCancelChangesNothing)
{
    open();
    // Selects a day other than today, so that a menu which reset the selection to the 14th would
    // be noticed.
    tapDay(20);
    // Taken before the menu opens, so a change to the store made by opening it would count as well
    // as one made by Cancel.
    const QString before = storeDump();
    EXPECT_EQ(menuTitles(),
              QStringList({"Select an action", "Go to date", "Send shifts", "Share the calendar as an image",
                           "Send by mail", "Update public holidays", "Calendar Settings", "Cancel"}));
    ASSERT_EQ(Presenter::shared().topAlert()->preferredStyle(), AlertController::Style::ActionSheet);
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("Cancel"));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(Presenter::shared().topAlert(), nullptr);
    EXPECT_EQ(shownMonth(), "2025-5");
    EXPECT_EQ(selection(), "2025-5-20");
    EXPECT_EQ(shownDay(), "2025-5-20");
    EXPECT_EQ(storeDump(), before);
}

TEST_F(MainCalendarActionTest, TheMenuIsInJapaneseOnAJapaneseDevice)
{
    // The language is set before open(), so the screen is built under it.
    setLocale(QStringLiteral("ja_JP"));
    open();
    EXPECT_EQ(menuTitles(),
              QStringList({"操作を選択", "日付を指定して移動", "シフトを送る", "カレンダーを画像で共有", "メールで送る",
                           "祝日を更新", "カレンダー設定", "キャンセル"}));
}

TEST_F(MainCalendarActionTest, GoingToADateInAPastMonthPagesThereAndSelectsIt)
{
    // Gives the target day something to show, so the title can prove that the detail moved along
    // with the selection.
    addShift(addPattern({.name = "Late", .start = "13:00"}), QDate(2025, 3, 20));
    open();
    pickAction("Go to date");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->titleLabel()->text(), "Select a date");
    EXPECT_EQ(dialog()->datePicker()->selectedDate(), QDate(2025, 5, 14)) << "the dialog starts on today";
    // Two months back from May is March, where the 20th is tapped. Nothing is expected of the
    // calendar behind until Done.
    pickInDialog(2, 20);
    tap(dialog()->doneButton());
    EXPECT_EQ(shownMonth(), "2025-3");
    EXPECT_EQ(screen->navigationItem().title(), "Mar 2025");
    EXPECT_EQ(selection(), "2025-3-20");
    EXPECT_EQ(shownDay(), "2025-3-20");
    EXPECT_TRUE(title().startsWith("3/20 (Thu) Late")) << title().toStdString();
}

TEST_F(MainCalendarActionTest, CancellingTheDateDialogChangesNothingAndItOpensAgain)
{
    open();
    tapDay(20);
    pickAction("Go to date");
    // Turns back to February and taps the 2nd, a choice that Cancel must drop.
    pickInDialog(3, 2);
    tap(dialog()->cancelButton());
    EXPECT_EQ(shownMonth(), "2025-5");
    EXPECT_EQ(selection(), "2025-5-20");
    EXPECT_EQ(shownDay(), "2025-5-20");

    pickAction("Go to date");
    EXPECT_EQ(dialog()->datePicker()->selectedDate(), QDate(2025, 5, 14)) << "shown again, on today";
    // No month is turned, so this taps 1 May. It works only if the dialog has returned to May and
    // forgotten February.
    pickInDialog(0, 1);
    tap(dialog()->doneButton());
    EXPECT_EQ(selection(), "2025-5-1");
    EXPECT_EQ(window->findChildren<DatePickerDialog*>().size(), 1) << "one dialog, shown twice";
}

TEST_F(MainCalendarActionTest, CalendarSettingsShowsTheSettingsOverTheScreenAndItsCloseButtonLeaves)
{
    open();
    pickAction("Calendar Settings");
    // The settings need not be up as soon as the entry is picked, so the queue runs until
    // something is presented.
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return screen->presentedViewController() != nullptr; }));
    auto* navigation = qobject_cast<NavigationController*>(screen->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto* settings = qobject_cast<SettingsViewController*>(navigation->topViewController());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "Settings");
    BarButtonItem* close = settings->navigationItem().leftBarButtonItem();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->title(), "Close");
    close->trigger();
    EXPECT_TRUE(DispatchQueue::main().runUntil([&] { return screen->presentedViewController() == nullptr; }));
}

// Runs the menu's holiday refresh against a server on this machine, with one outdated holiday
// already in the store.
class MainCalendarHolidayTest : public MainCalendarActionTest {
protected:
    void SetUp() override
    {
        MainCalendarActionTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no refresh is tried
        // without a working server.
        ASSERT_TRUE(service.isReady()) << "openssl could not make the test certificate";
        service.configure(true, 2);
        UserDefaultsRepository::shared().setCountryOfHoliday(QStringLiteral("japanese__ja"));
        // Placed on today, the day the detail shows at opening, so its removal can be read from
        // the title.
        addHoliday(QDate(2025, 5, 14), QStringLiteral("Old holiday"));
    }

    // Picks the refresh and waits until the calendar hears that it ended.
    void updateHolidaysAndWait()
    {
        int announced = 0;
        QObject observer;
        // Registered before the entry is picked, so an announcement made during the pick is not
        // missed.
        NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                        [&](const Notification&) { ++announced; });
        pickAction("Update public holidays");
        DispatchQueue::main().runUntil([&] { return announced > 0; }, 10);
        // Runs what is still queued after the announcement, so the title and the messages have
        // settled when the tests read them.
        DispatchQueue::main().runUntilIdle();
    }

    LoopbackHolidayService service;
    RecordedUserMessages messages;
};

TEST_F(MainCalendarHolidayTest, ARefreshReplacesTheHolidaysAndTheDetailFollows)
{
    service.server()->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-japan-2025.json")});
    open();
    // Confirms the starting state; otherwise the bare title expected later would prove nothing.
    ASSERT_TRUE(title().endsWith(" Old holiday")) << title().toStdString();
    updateHolidaysAndWait();
    EXPECT_EQ(service.server()->requests().size(), 1);
    // Shows that the downloaded days were stored, while the title below shows that the old one was
    // removed.
    EXPECT_FALSE(controller.allHolidayEvents().isEmpty());
    EXPECT_EQ(title(), "5/14 (Wed)") << "the old holiday went and today is none";
    // Compares the whole list, so a second message or one of another kind fails too.
    EXPECT_EQ(
        messages.messages(),
        (std::vector<RecordedUserMessages::Message>{{RecordedUserMessages::Message::Kind::Notice,
                                                     Bundle::mainBundle().localizedString("HolidayUpdateSuccess")}}));
}

// The refresh deletes the holidays before it downloads, as the store's update does: after
// a failed download the region has none until the next success, and the user is told.
TEST_F(MainCalendarHolidayTest, AFailedRefreshLeavesNoHolidaysAndSaysItFailed)
{
    // The server does answer, but with an error status, so this covers a refused request and not a
    // lost connection.
    service.server()->setReply(LoopbackHttpsServer::Reply{500, QByteArray("unavailable")});
    open();
    updateHolidaysAndWait();
    // The region had one holiday before the refresh, so an empty list shows that even this one was
    // deleted.
    EXPECT_TRUE(controller.allHolidayEvents().isEmpty());
    EXPECT_EQ(title(), "5/14 (Wed)");
    EXPECT_EQ(
        messages.messages(),
        (std::vector<RecordedUserMessages::Message>{{RecordedUserMessages::Message::Kind::Notice,
                                                     Bundle::mainBundle().localizedString("HolidayUpdateError")}}));
}

} // namespace

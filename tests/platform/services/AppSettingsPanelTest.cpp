/*
 * Opens the settings panel through the URL opener, as the application does, and checks that its
 * switches change notification and calendar access. The fixture first installs a handler that
 * records addresses, then the settings handler over it, so an address the panel does not take ends
 * up in the record. Both accesses start withdrawn, which gives the switches something to restore.
 * The URL handler and the access states are shared by the process, so the fixture puts back the
 * handler and calendar access after each test.
 */
#include "platform/services/AppSettingsPanel.h"

#include "platform/eventstore/EventStore.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The panel is not presented by itself but sits on top of a presented NavigationController. The
// result is null when no such controller is up or when its top is another kind of controller, so
// the tests use it both to wait for the panel and to see it gone.
AppSettingsPanel* shownPanel()
{
    if (auto* navigation = Presenter::shared().topPresented<NavigationController>())
        return qobject_cast<AppSettingsPanel*>(navigation->topViewController());
    return nullptr;
}

// The settings address reaches the panel, as the application's access errors send the user there.
class AppSettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        // setHandler returns the handler it replaces, kept for TearDown. This recording handler
        // must go in before the settings one: set afterwards, it would take the settings address
        // too and no panel would open. It captures the fixture, so it must not stay installed once
        // the test ends.
        before = URLOpener::shared().setHandler([this](const QUrl& url, URLOpener::Completion done) {
            elsewhere << url;
            done(true);
        });
        AppSettingsPanel::installSettingsURLHandler();
        // Both are withdrawn before any panel is built, so each switch has to start off and a flip
        // has a visible effect.
        UserNotificationCenter::current().setAuthorizationStatus(NotificationAuthorizationStatus::Denied);
        EventStore::setFullAccessGranted(false);
        window = showWindow(std::make_unique<ViewController>());
    }
    void TearDown() override
    {
        window.reset();
        URLOpener::shared().setHandler(before);
        // Calendar access is static state, so it is granted again for whatever test runs next in
        // this process.
        EventStore::setFullAccessGranted(true);
    }

    // Goes the way of a real request: the answer must come within the open call, while the panel
    // may take longer and is waited for until it has fully appeared. Returns null if it never
    // does, which callers check before using it.
    AppSettingsPanel* openSettings()
    {
        std::optional<bool> opened;
        URLOpener::shared().open(URLOpener::openSettingsURL(), [&opened](bool answer) { opened = answer; });
        EXPECT_EQ(opened, true);
        EXPECT_TRUE(settle([] { return shownPanel() != nullptr && shownPanel()->isAppeared(); }));
        return shownPanel();
    }
    // The panel's rows are all looked up in section 0; index counts within it.
    static TableViewCell* row(AppSettingsPanel* panel, int index)
    {
        return panel->tableView()->cellForRowAtIndexPath({0, index});
    }
    // A finger on the switch at the row's end.
    static void flip(Switch* control) { tap(control, control->rect().center()); }

    URLOpener::Handler before;
    QList<QUrl> elsewhere;
    std::unique_ptr<Window> window;
};

TEST_F(AppSettingsPanelTest, OnlyTheSettingsAddressOpensThePanel)
{
    std::optional<bool> opened;
    URLOpener::shared().open(QUrl(QStringLiteral("https://example.test/")),
                             [&opened](bool answer) { opened = answer; });
    EXPECT_EQ(opened, true);
    EXPECT_EQ(elsewhere, QList<QUrl>{QUrl(QStringLiteral("https://example.test/"))});
    // Presentation may be queued, so the main queue is run empty first; otherwise a panel on its
    // way would be missed and the check would pass too early.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(shownPanel(), nullptr) << "an ordinary link opened the settings";
    // The same handlers then open the panel for the settings address, which shows that the null
    // above was not due to a panel that cannot open at all.
    EXPECT_NE(openSettings(), nullptr);
}

// The rows are those of the application's own settings: a title, and a switch at the end
// that acts as it flips; the bar says where the user is and closes the panel with Done.
TEST_F(AppSettingsPanelTest, SwitchesInTheRowsGiveAccessBackAndDoneInTheBarCloses)
{
    AppSettingsPanel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    const struct {
        int row;
        const char* title;
        Switch* control;
    } rows[] = {{0, "Allow Notifications", panel->notificationsSwitch()},
                {1, "Calendar Access", panel->calendarSwitch()}};
    for (const auto& r : rows) {
        TableViewCell* cell = row(panel, r.row);
        ASSERT_NE(cell, nullptr) << r.title;
        EXPECT_EQ(cell->textLabel()->text(), r.title);
        // The accessory must be the very switch the panel hands out, so flipping that switch below
        // is the same as using the row.
        EXPECT_EQ(cell->accessoryView(), r.control) << r.title;
        EXPECT_TRUE(r.control->isVisible()) << r.title;
        EXPECT_FALSE(r.control->isChecked()) << r.title << ": access was withdrawn";
    }
    EXPECT_TRUE(panel->view()->findChildren<QCheckBox*>().isEmpty()) << "a control style of its own";

    flip(panel->notificationsSwitch());
    flip(panel->calendarSwitch());
    EXPECT_EQ(UserNotificationCenter::current().authorizationStatus(), NotificationAuthorizationStatus::Authorized);
    EXPECT_EQ(EventStore::authorizationStatus(), AuthorizationStatus::FullAccess);
    // A second flip takes calendar access away again, so the switch works both ways: Denied,
    // FullAccess, Denied.
    flip(panel->calendarSwitch());
    EXPECT_EQ(EventStore::authorizationStatus(), AuthorizationStatus::Denied);

    NavigationBar* bar = panel->navigationController()->navigationBar();
    EXPECT_EQ(bar->title(), "Settings");
    const QRect title = bar->titleLabel()->geometry();
    // Centres are whole pixels while half the width may not be, so up to two pixels of difference
    // are accepted.
    EXPECT_NEAR(title.center().x(), bar->width() / 2.0, 2) << "the title stands in the bar's middle";
    BarButtonItem* done = panel->navigationItem().rightBarButtonItem();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title(), "Done");
    EXPECT_EQ(done->style(), BarButtonItem::Style::Done);
    // The tap goes to the button the bar made for the item, which also proves that the item is
    // shown and wired up.
    QToolButton* doneButton = bar->buttonForItem(done);
    ASSERT_NE(doneButton, nullptr);
    tap(doneButton, doneButton->rect().center());
    ASSERT_TRUE(settle([] { return shownPanel() == nullptr; }));
}

TEST_F(AppSettingsPanelTest, ThePanelSpeaksTheUsersLanguage)
{
    // The language is changed before the panel is opened, so its texts are made under it, and it
    // is put back when the test ends.
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    AppSettingsPanel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->navigationController()->navigationBar()->title(), QStringLiteral("設定"));
    EXPECT_EQ(row(panel, 0)->textLabel()->text(), QStringLiteral("通知を許可"));
    EXPECT_EQ(row(panel, 1)->textLabel()->text(), QStringLiteral("カレンダーへのアクセス"));
    EXPECT_EQ(panel->navigationItem().rightBarButtonItem()->title(), QStringLiteral("完了"));
}

} // namespace

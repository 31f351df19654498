/*
 * Drives the ViewControllerConveniences helpers for name dialogs, alerts, links, support requests,
 * screen names and month titles. In the window tests a helper is called on a plain root screen,
 * the main queue runs until an alert or an answer arrives, a button is pressed by its localized
 * title, and the overlay, the store or the opened addresses are checked. Presenter, ProgressHUD
 * and URLOpener are shared by the whole process, so SetUp clears the first two and replaces the
 * opener's handler. The list of opened addresses is not cleared, so tests compare it with a count
 * taken beforehand.
 */
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/shell/KVNOverlayMessages.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/RefusingStore.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool settle(const std::function<bool()>& condition)
{
    return DispatchQueue::main().runUntil(condition, 5);
}

// Expected texts are looked up by key in the main bundle, so these tests don't depend on wording.
// Tests that pin the wording itself spell it out instead.
QString text(const char* key)
{
    return Bundle::mainBundle().localizedString(QString::fromLatin1(key));
}

// A shown window over a plain screen, the store fixture's store and an opener that opens nothing.
class ConveniencesTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        // Tests read the first alert title and search the overlay history, so entries left by an
        // earlier test would be mistaken for their own.
        Presenter::shared().clearHistory();
        ProgressHUD::dismiss();
        // Answering true reports each link as opened, which keeps the alert for unopened links
        // away. The handler replaced here is kept so that TearDown can put it back.
        previousHandler_ = URLOpener::shared().setHandler([](const QUrl&, URLOpener::Completion done) { done(true); });
        auto root = std::make_unique<ViewController>();
        screen = root.get();
        window.setRootViewController(std::move(root));
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        URLOpener::shared().setHandler(previousHandler_);
        // The support settings are static and would otherwise carry over into the next test.
        ViewControllerConveniences::setSupportSettings({});
        KorvaneStoreFixture::TearDown();
    }

    // Waits for an alert and returns the topmost one. A failed EXPECT does not end the test, so
    // the result can be null and callers check it before use.
    AlertController* shownAlert()
    {
        EXPECT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));
        return Presenter::shared().topAlert();
    }

    // Types the name into the dialog's field and taps OK; returns the completion's answer.
    std::optional<bool> answerDialog(KVNUser* user, const QString& typed)
    {
        // Three outcomes are possible: true, false, or no value when no dialog came up or its
        // completion never ran. Comparing the result with true therefore also fails on a missing
        // answer.
        std::optional<bool> answer;
        ViewControllerConveniences::showUserNameDialog(*screen, user, [&](bool stored) { answer = stored; });
        AlertController* alert = shownAlert();
        if (!alert)
            return std::nullopt;
        QLineEdit* field = alert->textFields().front();
        // Clearing first makes the typed text the whole name, whatever the field held when the
        // dialog opened.
        field->clear();
        // The keys are sent straight to the field, so this helper works without keyboard focus.
        // The test that confirms with Return covers focus.
        QTest::keyClicks(field, typed);
        alert->tapButtonWithTitle(text("OK"));
        settle([&] { return answer.has_value(); });
        return answer;
    }

    Window window;
    // Owned by the window as its root controller; this pointer is only for passing the screen to
    // the helpers.
    ViewController* screen = nullptr;
    URLOpener::Handler previousHandler_;
};

TEST_F(ConveniencesTest, RenamingStoresTheNameAsTypedSpacesIncluded)
{
    KVNUser* owner = controller.defaultUser();
    owner->setName(QStringLiteral("Aiko"));
    controller.save();
    // Three spaces count as a name: they are neither trimmed nor treated as empty, unlike the
    // empty text refused in the next test.
    EXPECT_EQ(answerDialog(owner, QStringLiteral("   ")), true);
    EXPECT_EQ(owner->name(), "   ");
    EXPECT_EQ(Presenter::shared().alertTitles().front(), text("ChangeUserName"));
    EXPECT_EQ(ProgressHUD::state(), Presenter::HUDState::Success);
    EXPECT_EQ(ProgressHUD::status(), text("UserNameIsChanged"));
}

TEST_F(ConveniencesTest, AnEmptyNameIsRefusedWithTheErrorStatusAndNothingIsStored)
{
    KVNUser* owner = controller.defaultUser();
    owner->setName(QString());
    controller.save();
    std::optional<bool> answer;
    ViewControllerConveniences::showUserNameDialog(*screen, owner, [&](bool stored) { answer = stored; });
    AlertController* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    // The person's name was emptied above, so the dialog opens with an empty field and OK is
    // pressed without typing.
    EXPECT_EQ(alert->textFields().front()->text(), "");
    alert->tapButtonWithTitle(text("OK"));
    ASSERT_TRUE(settle([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, false);
    EXPECT_EQ(ProgressHUD::state(), Presenter::HUDState::Error);
    EXPECT_EQ(ProgressHUD::status(), text("PleaseInputUsername"));
    EXPECT_EQ(controller.userCount(), 1u);
}

TEST_F(ConveniencesTest, WithoutAPersonTheDialogAddsOneAndCancelAddsNothing)
{
    // The default person is saved first, so the count starts at 1: adding Ben makes it 2, and the
    // cancelled dialog must leave it at 2.
    controller.defaultUser();
    controller.save();
    EXPECT_EQ(answerDialog(nullptr, QStringLiteral("Ben")), true);
    EXPECT_EQ(controller.userCount(), 2u);
    EXPECT_EQ(controller.allUsers().back()->name(), "Ben");
    EXPECT_EQ(ProgressHUD::status(), text("TapInShiftTableToInputShift"));

    std::optional<bool> answer;
    ViewControllerConveniences::showUserNameDialog(*screen, nullptr, [&](bool stored) { answer = stored; });
    ASSERT_NE(shownAlert(), nullptr);
    // Two dialogs have been shown by now, so the title of the second is the last in the history,
    // not the first.
    EXPECT_EQ(Presenter::shared().alertTitles().back(), text("AddNewUser"));
    shownAlert()->tapButtonWithTitle(text("Cancel"));
    ASSERT_TRUE(settle([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, false);
    EXPECT_EQ(controller.userCount(), 2u);
}

// A name is said saved once the store file holds it. A file that refuses it is said, with
// why, and the name is written by the next save that succeeds.
TEST_F(ConveniencesTest, ANameIsSaidSavedOnlyOnceTheFileHoldsIt)
{
    // The installed messages are shared, so the previous ones are kept and put back at the end.
    // The loop uses only EXPECT checks, so a failed one still reaches that line.
    auto previous = KVNUserMessages::install(std::make_unique<KVNOverlayMessages>());
    struct Case {
        const char* name;
        KVNUser* user;
        QString typed;
        const char* saved;
        const char* notSaved;
        // Each case confirms the dialog twice. Renaming changes the same row both times, so 1.
        // Adding makes two people called Ben: the one the file refused stays in memory and is
        // written by the second save, so 2.
        QString stored; // how many rows of the person the file holds in the end
    } cases[] = {
        {"renaming", controller.defaultUser(), "Aiko", "UserNameIsChanged", "UserNameNotSaved", "1"},
        {"adding", nullptr, "Ben", "TapInShiftTableToInputShift", "NewUserNotSaved", "2"},
    };
    // Counts successes in the whole history, because a success shown briefly and then replaced by
    // the error would not show in the current state.
    const auto success = [] {
        const auto history = Presenter::shared().hudHistory();
        return std::count_if(history.begin(), history.end(), [](const Presenter::HUDRecord& record) {
            return record.state == Presenter::HUDState::Success;
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString rows = "SELECT COUNT(*) FROM KVNUser WHERE name = '" + c.typed + "'";
        {
            // The file refuses writes for as long as this object lives; the end of the block makes
            // it writable again for the second round.
            RefusingStore readOnly(RefusingStore::Refusal::ReadOnly);
            Presenter::shared().clearHistory();
            // The answer is still true, because the name was taken over in memory. That the file
            // does not hold it is told only by the overlay.
            EXPECT_EQ(answerDialog(c.user, c.typed), true);
            EXPECT_EQ(ProgressHUD::state(), Presenter::HUDState::Error);
            EXPECT_TRUE(ProgressHUD::status().contains(text(c.notSaved))) << ProgressHUD::status().toStdString();
            EXPECT_TRUE(ProgressHUD::status().contains(text("StoreSaveReasonReadOnly"))) << "why, told with what";
            EXPECT_EQ(success(), 0);
            EXPECT_EQ(fileRows(rows), QStringList{"0"});
        }
        // Removes the error of the refused round, so that the status checked below can only come
        // from the second one.
        ProgressHUD::dismiss();
        Presenter::shared().clearHistory();
        EXPECT_EQ(answerDialog(c.user, c.typed), true);
        EXPECT_EQ(ProgressHUD::status(), text(c.saved));
        EXPECT_EQ(fileRows(rows), QStringList{c.stored}) << "in the file as it is said saved, the kept change too";
    }
    KVNUserMessages::install(std::move(previous));
}

TEST_F(ConveniencesTest, ANameTypedAtOnceAndConfirmedWithReturnAddsThePerson)
{
    controller.defaultUser();
    controller.save();
    // Qt reports a focus widget only for an active window, and this test types into whatever has
    // the focus.
    window.activateWindow();
    std::optional<bool> answer;
    ViewControllerConveniences::showUserNameDialog(*screen, nullptr, [&](bool stored) { answer = stored; });
    AlertController* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(settle([&] { return alert->isAppeared(); }));
    // Taking the focused widget instead of the alert's field shows that a name can be typed
    // without first clicking into the dialog.
    QWidget* keyboard = QApplication::focusWidget();
    ASSERT_NE(keyboard, nullptr) << "the field has the keyboard";
    QTest::keyClicks(keyboard, QStringLiteral("Mia"));
    QTest::keyClick(keyboard, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, true);
    EXPECT_EQ(controller.allUsers().back()->name(), "Mia");
}

TEST_F(ConveniencesTest, TheCalendarAccessErrorOpensTheApplicationsSettings)
{
    ViewControllerConveniences::showCalendarAccessError(*screen);
    AlertController* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), text("CalendarAccessErrorTitle"));
    const int before = URLOpener::shared().openedURLs().size();
    ASSERT_TRUE(alert->tapButtonWithTitle(text("OpenAppSettings")));
    ASSERT_TRUE(settle([&] { return URLOpener::shared().openedURLs().size() == before + 1; }));
    EXPECT_EQ(URLOpener::shared().openedURLs().back(), URLOpener::openSettingsURL());
}

TEST_F(ConveniencesTest, ShowViewControllerPushesOrWrapsInANewNavigationStack)
{
    auto shownOwned = std::make_unique<ViewController>();
    ViewController* shown = shownOwned.get();
    // The root screen is in no navigation stack, so the new screen is wrapped in one of its own
    // and presented.
    ViewControllerConveniences::showViewController(*screen, std::move(shownOwned));
    ASSERT_TRUE(settle([&] { return shown->isAppeared(); }));
    NavigationController* wrapped = shown->navigationController();
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(screen->presentedViewController(), wrapped);

    auto pushedOwned = std::make_unique<ViewController>();
    ViewController* pushed = pushedOwned.get();
    // This time the calling screen already sits in a stack, so the new one is pushed there: the
    // wrapped root and the pushed screen make 2.
    ViewControllerConveniences::showViewController(*shown, std::move(pushedOwned));
    ASSERT_TRUE(settle([&] { return pushed->isAppeared(); }));
    EXPECT_EQ(wrapped->viewControllers().size(), 2u);
}

TEST_F(ConveniencesTest, ShowMessageAndShowAlertHaveOneOKButton)
{
    ViewControllerConveniences::showAlert(*screen, QStringLiteral("T"), QStringLiteral("M"));
    AlertController* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "M");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front().title, text("OK"));
    alert->tapButtonWithTitle(text("OK"));
    // The first alert has to be gone before the next is shown, or shownAlert would find the old
    // one at once and return it.
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() == nullptr; }));
    ViewControllerConveniences::showMessage(*screen, QStringLiteral("Only a title"));
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(), "");
}

TEST_F(ConveniencesTest, LinksAreOpenedOnlyWhenTheyFormAnAddress)
{
    // The three values are, in order, the store's address, the help site's address and the group
    // the help centre is opened with.
    ViewControllerConveniences::setSupportSettings(
        {QStringLiteral("https://store.example"), QStringLiteral("https://help.example"), QStringLiteral("42")});
    const int before = URLOpener::shared().openedURLs().size();
    ViewControllerConveniences::openAppStoreReview(*screen, QStringLiteral("123"));
    ViewControllerConveniences::openSupportArticle(*screen, QStringLiteral("900"));
    {
        // The language chooses the path segment, "ja" here and "en-us" for the call before. It is
        // read while the address is built, so the scope only has to surround the call.
        ScopedLocale japanese(QStringLiteral("ja_JP"));
        ViewControllerConveniences::openSupportArticle(*screen, QStringLiteral("901"));
    }
    // Drops what earlier tests opened, so that the three addresses of this test can be checked by
    // index.
    const auto opened = URLOpener::shared().openedURLs().mid(before);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0].toString(), "https://store.example/app/id123?action=write-review");
    EXPECT_EQ(opened[1].toString(), "https://help.example/hc/en-us/articles/900");
    EXPECT_EQ(opened[2].toString(), "https://help.example/hc/ja/articles/901");

    ViewControllerConveniences::setSupportSettings(
        {QStringLiteral("not an address"), QStringLiteral(""), QStringLiteral("1")});
    ViewControllerConveniences::openAppStoreReview(*screen, QStringLiteral("123"));
    ViewControllerConveniences::openSupportArticle(*screen, QStringLiteral("900"));
    // The count stands where the first three links left it: text that forms no address is not
    // handed to the opener at all.
    EXPECT_EQ(URLOpener::shared().openedURLs().size(), before + 3);
}

// A link the desktop could not open is told in the user's language, with the address as
// text to select and a Copy button that puts it on the clipboard.
TEST_F(ConveniencesTest, ALinkNotOpenedIsToldWithItsAddressToCopy)
{
    ViewControllerConveniences::setSupportSettings(
        {QStringLiteral("https://store.example"), QStringLiteral("https://help.example"), QStringLiteral("42")});
    // Replaces the handler from SetUp with one that reports failure. TearDown still restores the
    // original, since previousHandler_ is left alone.
    URLOpener::shared().setHandler([](const QUrl&, URLOpener::Completion done) { done(false); });
    const QString address = QStringLiteral("https://store.example/app/id123?action=write-review");
    // The wording is written out here instead of looked up by key, so that a missing or swapped
    // translation fails the test.
    const struct {
        const char* locale;
        const char* title;
        const char* copy;
        const char* copied;
    } cases[] = {
        {"en_US",
         "The page could not be opened: no program on this computer took it. Copy the address and open it yourself.",
         "Copy", "Address copied"},
        {"ja_JP",
         "ページを開けませんでした。このコンピューターで開けるプログラムがありません。アドレスをコピーしてご自分で開い"
         "てください。",
         "コピー", "アドレスをコピーしました"},
    };
    for (const auto& c : cases) {
        // The locale has to last for the whole pass, because the confirmation is worded only after
        // Copy is pressed.
        ScopedLocale locale{QString::fromLatin1(c.locale)};
        ViewControllerConveniences::openAppStoreReview(*screen, QStringLiteral("123"));
        AlertController* alert = shownAlert();
        ASSERT_NE(alert, nullptr) << c.locale;
        EXPECT_EQ(alert->title(), QString::fromUtf8(c.title));
        ASSERT_EQ(alert->textFields().size(), 1u);
        EXPECT_EQ(alert->textFields().front()->text(), address);
        EXPECT_TRUE(alert->textFields().front()->isReadOnly());
        // Both passes copy the same address, so without clearing, the second would succeed on what
        // the first one left.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(alert->tapButtonWithTitle(QString::fromUtf8(c.copy)));
        ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() == nullptr; }));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
        ASSERT_FALSE(Presenter::shared().hudHistory().empty());
        EXPECT_EQ(Presenter::shared().hudHistory().back().status, QString::fromUtf8(c.copied));
    }
}

TEST_F(ConveniencesTest, SupportRequestsCarryTheSubjectAndFiveTags)
{
    const auto request = ViewControllerConveniences::supportRequestConfiguration();
    EXPECT_EQ(request.subject, text("AppName") + " " + text("Feedback"));
    ASSERT_EQ(request.tags.size(), 5);
    EXPECT_EQ(request.tags[0], "iOS");
    EXPECT_EQ(request.tags[1], "Korvane");
    // The third tag joins version and build with a hyphen: version 5.2 with build 17 would give
    // "5.2-17".
    EXPECT_EQ(request.tags[2],
              Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString").toString() + "-"
                  + Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion").toString());

    ViewControllerConveniences::setSupportSettings({QStringLiteral("https://store.example"), {}, QStringLiteral("77")});
    const size_t before = SupportService::shared().helpCenterRequests().size();
    ViewControllerConveniences::showHelpCenter(*screen);
    ASSERT_EQ(SupportService::shared().helpCenterRequests().size(), before + 1);
    EXPECT_EQ(SupportService::shared().helpCenterRequests().back().groupType, 2);
    EXPECT_EQ(SupportService::shared().helpCenterRequests().back().groupIds, QStringList{"77"});
    ASSERT_TRUE(settle([&] { return screen->presentedViewController() != nullptr; }));
}

class PlainScreen : public ViewController {};
class PlainNavigation : public NavigationController {
public:
    PlainNavigation() : NavigationController(std::make_unique<ViewController>()) {}
};

// Screen names go into the log: a screen class without Q_OBJECT is still named as itself,
// not as the nearest base that has one.
TEST(ScreenNameTest, EveryScreenIsNamedAsItsOwnClass)
{
    // The screens are held through base class pointers, so the name has to come from the object's
    // actual type at run time.
    const std::pair<std::unique_ptr<ViewController>, QString> cases[] = {
        {std::make_unique<ViewController>(), "ViewController"},
        {std::make_unique<NavigationController>(std::make_unique<ViewController>()), "NavigationController"},
        {std::make_unique<PlainScreen>(), "PlainScreen"},
        {std::make_unique<PlainNavigation>(), "PlainNavigation"},
    };
    for (const auto& [screen, name] : cases)
        EXPECT_EQ(ViewControllerConveniences::getScreenName(*screen), name);
}

TEST(MonthTitleTest, JapaneseAndEnglishTitles)
{
    ScopedTimeZone zone(QStringLiteral("Asia/Tokyo"));
    // 31 December 2023 is a Sunday. Where weeks begin on Sunday it belongs to the week of 1
    // January 2024, so a title built from the week-based year would read 2024.
    const Date lastDay = localDate(2023, 12, 31, 8);
    {
        ScopedLocale japanese(QStringLiteral("ja_JP"));
        EXPECT_EQ(ViewControllerConveniences::monthTitle(lastDay), "2023年12月");
        // 8:00 on 1 March in Tokyo is still 23:00 on 29 February in UTC, so this title also shows
        // that the month is taken in the local zone.
        EXPECT_EQ(ViewControllerConveniences::monthTitle(localDate(2024, 3, 1, 8)), "2024年3月");
    }
    ScopedLocale english(QStringLiteral("en_US"));
    EXPECT_EQ(ViewControllerConveniences::monthTitle(lastDay), "Dec 2023");
}

} // namespace

/*
 * Opens the help center and the request form that SupportService makes, reads their texts from the
 * widget tree, and types and presses as a user would. The tests follow a request from the form to
 * the service's list of sent requests, the file it is kept in, and the alert that confirms it.
 * Each round sets its locale before it makes the screens, since their texts depend on it. The
 * shared service outlives the rounds, so sent requests are counted as a difference.
 */
#include "platform/services/SupportService.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Lists the title first, then the labels that are not hidden, then the button titles, wherever
// they stand on the screen. Expected lists have to keep that order.
QStringList shownTexts(ViewController& screen)
{
    QStringList texts{screen.title()};
    for (const QLabel* label : screen.view()->findChildren<QLabel*>()) {
        // isHidden() is true for a label that was hidden itself. isVisible() would not do, as it
        // is false for every label while the screen is in no window.
        if (!label->isHidden())
            texts << label->text();
    }
    for (const RaisedButton* button : screen.view()->findChildren<RaisedButton*>())
        texts << button->currentTitle();
    return texts;
}

// The screens' one button is the application's touch-style one, as tall as a finger needs,
// not a desktop push button.
RaisedButton* touchButton(ViewController& screen)
{
    screen.loadViewIfNeeded();
    EXPECT_TRUE(screen.view()->findChildren<QPushButton*>().isEmpty()) << screen.title().toStdString();
    const QList<RaisedButton*> buttons = screen.view()->findChildren<RaisedButton*>();
    EXPECT_EQ(buttons.size(), 1) << screen.title().toStdString();
    // The size check above only records a failure, so an empty list still gets here, and front()
    // needs an element. Callers must test the result for null.
    if (buttons.isEmpty())
        return nullptr;
    EXPECT_GE(buttons.front()->height(), 44) << screen.title().toStdString();
    return buttons.front();
}

// Both lists follow the order of shownTexts: title, label, button. For the English form that is
// "Contact us", "Subject", "Send".
struct SupportTextsCase {
    const char* locale;
    QStringList helpCenter, request;
};

TEST(SupportServiceTest, TheStandInScreensSpeakTheUsersLanguage)
{
    // The subject is the application's text and shows as given.
    const SupportTextsCase cases[] = {
        {"ja_JP",
         {"ヘルプセンター", "記事はオフラインでは表示できません。", "お問い合わせ"},
         {"お問い合わせ", "Subject", "送信"}},
        {"en_US",
         {"Help Center", "Articles are not available offline.", "Contact us"},
         {"Contact us", "Subject", "Send"}},
    };
    for (const auto& c : cases) {
        ScopedLocale locale{QString::fromLatin1(c.locale)};
        const SupportService::RequestConfiguration request{QStringLiteral("Subject"), {}};
        auto helpCenter = SupportService::shared().helpCenterOverviewController({}, request);
        EXPECT_EQ(shownTexts(*helpCenter), c.helpCenter) << c.locale;
        auto form = SupportService::shared().requestController(request);
        EXPECT_EQ(shownTexts(*form), c.request) << c.locale;
    }
}

// The form clears what the user typed only once the request is kept; a blank message or a
// request that cannot be written is told in the form, and the text stays for another try.
TEST(SupportServiceTest, TheFormTellsWhyNothingWasSentAndKeepsTheTypedText)
{
    TemporaryHome home;
    const QString blocker = home.path() + "/Support"; // a file where the requests' folder goes
    const struct {
        const char* name;
        const char* locale;
        QString typed;
        bool writable;
        QString problem; // the start of what the form says; empty: nothing
        QString left;
        // How many requests this round adds, not the total.
        size_t sent;
    } cases[] = {
        {"blank", "en_US", " \n ", true, "Please write your message first.", " \n ", 0},
        {"blank, in Japanese", "ja_JP", "", true, "メッセージを入力してください。", "", 0},
        {"not written", "en_US", "Hello", false, "Your message could not be sent: ", "Hello", 0},
        {"not written, in Japanese", "ja_JP", "Hello", false, "メッセージを送信できませんでした: ", "Hello", 0},
        {"kept", "en_US", "Hello", true, "", "", 1},
    };
    for (const auto& c : cases) {
        ScopedLocale locale{QString::fromLatin1(c.locale)};
        LogCapture log;
        // Clears the file left by a "not written" round; otherwise the "kept" round after it could
        // not make the folder.
        QFile::remove(blocker);
        if (!c.writable) {
            // Opening creates an empty file under the folder's name, and the end of the block
            // closes it. No folder can be made there while it exists, not even by root, whom mere
            // permissions would not stop.
            QFile file(blocker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const size_t sentBefore = SupportService::shared().sentRequests().size();
        auto form = SupportService::shared().requestController({QStringLiteral("Subject"), {}});
        auto* text = form->view()->findChild<QPlainTextEdit*>();
        ASSERT_NE(text, nullptr);
        text->setPlainText(c.typed);
        RaisedButton* send = touchButton(*form);
        ASSERT_NE(send, nullptr);
        send->click();
        // Read straight after the click, without running an event loop, so the form has to give
        // its answer within the click itself.
        const QStringList shown = shownTexts(*form);
        // Only the start is compared because the reason for a failed write follows the colon.
        // Every text starts with an empty one, so without the isEmpty() test the "kept" round
        // would count as told.
        const bool told = std::any_of(shown.begin(), shown.end(), [&](const QString& t) {
            return !c.problem.isEmpty() && t.startsWith(c.problem);
        });
        EXPECT_EQ(told, !c.problem.isEmpty()) << c.name << ": " << shown.join(" | ").toStdString();
        EXPECT_EQ(text->toPlainText(), c.left) << c.name;
        EXPECT_EQ(SupportService::shared().sentRequests().size() - sentBefore, c.sent) << c.name;
        // The log line belongs to failed writes alone; a blank message is refused without one.
        EXPECT_EQ(log.contains("support request not kept"), !c.writable) << c.name;
    }
    QFile::remove(blocker);
}

// A kept request is confirmed, naming where it is kept, and OK leads back to where the form
// was opened from.
TEST(SupportServiceTest, AKeptRequestIsConfirmedAndTheFormCloses)
{
    ViewAnimation::setAnimationsEnabled(false);
    TemporaryHome home;
    const struct {
        const char* locale;
        const char* title;
        const char* message; // %1: the requests' file
    } cases[] = {
        {"en_US", "Message kept", "Your message has been kept on this computer in %1."},
        {"ja_JP", "メッセージを保存しました", "メッセージはこのコンピューターの %1 に保存しました。"},
    };
    for (const auto& c : cases) {
        ScopedLocale locale{QString::fromLatin1(c.locale)};
        // The window takes over the navigation controller, and the plain pointers below are
        // borrowed from it, so they are good only while this round's window lives.
        auto window = showWindow(std::make_unique<NavigationController>(
            SupportService::shared().helpCenterOverviewController({}, {QStringLiteral("Subject"), {}})));
        auto* navigation = static_cast<NavigationController*>(window->rootViewController());
        // Remembered so that the end of the round can check for this very screen, not just one
        // like it.
        ViewController* helpCenter = navigation->topViewController();
        RaisedButton* contact = touchButton(*helpCenter);
        ASSERT_NE(contact, nullptr);
        tap(contact, contact->rect().center());
        // Two controllers on the stack mean that the form now lies on top of the help center;
        // before that, topViewController() would still give the help center.
        ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
        ViewController* form = navigation->topViewController();
        form->view()->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("The alarm rang twice"));
        RaisedButton* send = touchButton(*form);
        ASSERT_NE(send, nullptr);
        tap(send, send->rect().center());

        ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; })) << c.locale;
        AlertController* alert = Presenter::shared().topAlert();
        EXPECT_EQ(alert->title(), QString::fromUtf8(c.title));
        // The path lies in the temporary home and differs from run to run, so the expected text is
        // filled in from the service.
        EXPECT_EQ(alert->message(), QString::fromUtf8(c.message).arg(SupportService::requestsFilePath()));
        QFile kept(SupportService::requestsFilePath());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll().contains("The alarm rang twice"));
        // The button is titled OK in both languages, so one title serves both rounds.
        ASSERT_TRUE(alert->tapButtonWithTitle(QStringLiteral("OK")));
        EXPECT_TRUE(settle([&] { return navigation->topViewController() == helpCenter; })) << c.locale;
        EXPECT_EQ(Presenter::shared().topAlert(), nullptr);
    }
}

} // namespace

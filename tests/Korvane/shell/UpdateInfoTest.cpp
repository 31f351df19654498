/*
 * Checks the news page that appears after an update: when it comes, its language, and what its
 * share and review buttons and its links do. The decision rests on a stored build number, which
 * presentAfterUpdate compares with the current build and closing the page brings up to date. SetUp
 * therefore stores 99, which differs from the build 100 the tests run as, and a test that opens
 * the page twice must store it again in between. Presenting and closing go through the main queue,
 * which the tests run before they look.
 */
#include "Korvane/shell/UpdateInfoViewController.h"

#include "Korvane/services/BundleVersion.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/Analytics.h"
#include "platform/services/WebView.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UnbrokenText.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/RecordedURLs.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QTextBrowser>

#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Expected both from the review button and from the link inside the page.
const QUrl kReviewPage(QStringLiteral("https://store.korvane.app/app/id6447180312?action=write-review"));

// A window whose root screen presents the news page; links are recorded, not opened.
class UpdateInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        window_ = std::make_unique<Window>();
        window_->setRootViewController(std::make_unique<ViewController>());
        window_->makeKeyAndVisible();
        // Any stored number other than the current build would do; with none stored the page would
        // stay away, as on a first start.
        UserDefaults::standardUserDefaults().setString(UpdateInfoViewController::shownVersionKey(),
                                                       QStringLiteral("99"));
    }
    void TearDown() override
    {
        // The window goes first, while the temporary home and the URL recorder still exist; both
        // are members and outlive TearDown.
        window_.reset();
        BundleVersion::resetBuildForTesting();
    }

    // Needs a stored build that differs from the current one. Returns null if the page is not on
    // top afterwards, so callers check the result before using it.
    UpdateInfoViewController* presentPage()
    {
        EXPECT_TRUE(UpdateInfoViewController::presentAfterUpdate(*window_->rootViewController()));
        DispatchQueue::main().runUntilIdle();
        return page();
    }
    // Looks the page up afresh at each call and gives null when no navigation controller is
    // presented or another screen is on top of it; the tests wait for that null to know that the
    // page has closed.
    static UpdateInfoViewController* page()
    {
        auto* navigation = Presenter::shared().topPresented<NavigationController>();
        return navigation ? dynamic_cast<UpdateInfoViewController*>(navigation->topViewController()) : nullptr;
    }
    static std::optional<QString> shownVersion()
    {
        return UserDefaults::standardUserDefaults().stringForKey(UpdateInfoViewController::shownVersionKey());
    }
    // Compares whole events, so a share logged with another item or with further parameters is not
    // counted.
    static qsizetype appShares()
    {
        const auto events = Analytics::loggedEvents();
        return std::count(
            events.begin(), events.end(),
            Analytics::Event{QStringLiteral("share"), {{QStringLiteral("item_id"), QStringLiteral("app")}}});
    }

    // Built before SetUp runs, so the version stored there already lands in the temporary home.
    TemporaryHome home_;
    RecordedURLs opened;

private:
    std::unique_ptr<Window> window_;
};

TEST_F(UpdateInfoTest, ThePageComesOnceAfterAnUpdateAndNotOnAFirstStart)
{
    UserDefaults::standardUserDefaults().removeObjectForKey(UpdateInfoViewController::shownVersionKey());
    ViewController root;
    EXPECT_FALSE(UpdateInfoViewController::presentAfterUpdate(root)) << "first start";
    // A first start shows nothing but still stores the current build, which is what lets the next
    // update be noticed.
    EXPECT_EQ(shownVersion(), QStringLiteral("100"));
    EXPECT_FALSE(UpdateInfoViewController::presentAfterUpdate(root)) << "same build";

    // With 100 stored, build 101 counts as an update.
    BundleVersion::setBuildForTesting(QStringLiteral("101"));
    UpdateInfoViewController* shown = presentPage();
    ASSERT_NE(shown, nullptr);
    shown->navigationItem().rightBarButtonItem()->trigger();
    ASSERT_TRUE(DispatchQueue::main().runUntil([] { return page() == nullptr; }, 5));
    EXPECT_EQ(shownVersion(), QStringLiteral("101"));
    EXPECT_FALSE(UpdateInfoViewController::presentAfterUpdate(root));
}

// The locale and the page name are read as Latin-1, the other texts as UTF-8 because of the
// Japanese row.
struct LanguageCase {
    const char* locale;
    const char* page;
    const char* heading;
    const char* title;
    const char* share;
    const char* review;
};

TEST_F(UpdateInfoTest, ThePageAndItsButtonsFollowTheLanguage)
{
    const LanguageCase cases[] = {
        {"en_US", "update_info_en.html", "What's new in Korvane 1.0", "What's new", "Share", "Rate in the store"},
        {"ja_JP", "update_info_jp.html", "Korvane 1.0の新機能", "新機能のお知らせ", "共有", "ストアで評価"},
    };
    for (const LanguageCase& c : cases) {
        // Set before the page is presented, so that the page is built in this language, and kept
        // until it has closed.
        ScopedLocale locale{QString::fromLatin1(c.locale)};
        UpdateInfoViewController* shown = presentPage();
        ASSERT_NE(shown, nullptr) << c.locale;
        // Only the end of the address is compared, as the folder before it depends on where the
        // application lies.
        EXPECT_TRUE(shown->webView()->url().toString().endsWith(QString::fromLatin1(c.page))) << c.locale;
        EXPECT_TRUE(shown->webView()->textBrowser()->toPlainText().contains(QString::fromUtf8(c.heading))) << c.locale;
        EXPECT_EQ(shown->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(shown->shareButtonItem()->title(), QString::fromUtf8(c.share));
        EXPECT_EQ(shown->reviewButtonItem()->title(), QString::fromUtf8(c.review));
        shown->close();
        ASSERT_TRUE(DispatchQueue::main().runUntil([] { return page() == nullptr; }, 5));
        // Closing has stored build 100; unless 99 is put back, the next round would find no update
        // and present nothing.
        UserDefaults::standardUserDefaults().setString(UpdateInfoViewController::shownVersionKey(),
                                                       QStringLiteral("99"));
    }
}

// The lines a word-wrapped label shows at its width, the joiners it may hold taken out.
QStringList shownLines(const QLabel& label)
{
    // Measured with the label's own font and the width inside its margins, so that the breaks fall
    // where the label has them.
    return UnbrokenText::wrappedLines(label.text(), label.font(), label.contentsRect().width());
}

TEST_F(UpdateInfoTest, TheShareSheetShowsTheAddressWholeInEitherLanguage)
{
    const QString address = QStringLiteral("https://korvane.app");
    for (const char* locale : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(locale);
        ScopedLocale language{QString::fromLatin1(locale)};
        UpdateInfoViewController* shown = presentPage();
        ASSERT_NE(shown, nullptr);
        shown->shareButtonItem()->trigger();
        DispatchQueue::main().runUntilIdle();
        auto* sheet = Presenter::shared().topPresented<ActivityViewController>();
        ASSERT_NE(sheet, nullptr);
        // The item must hold a string; std::get throws if it holds another type.
        const QString shared = std::get<QString>(sheet->activityItems().at(0));
        EXPECT_TRUE(shared.endsWith(address)) << "the shared text keeps the plain address";
        const QLabel* preview = nullptr;
        for (const QLabel* label : sheet->view()->findChildren<QLabel*>())
            if (QString(label->text()).remove(QChar(0x2060)) == shared)
                preview = label;
        ASSERT_NE(preview, nullptr);
        const QStringList lines = shownLines(*preview);
        // The address must stand complete within one line; split over two, it would be found in
        // neither.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(address); }))
            << lines.join(" | ").toStdString();
        // The button is looked up through PlatformText because its title changes with the
        // language.
        sheet->tapButtonWithTitle(PlatformText::text(PlatformText::Key::Cancel));
        DispatchQueue::main().runUntilIdle();
        shown->close();
        ASSERT_TRUE(DispatchQueue::main().runUntil([] { return page() == nullptr; }, 5));
        UserDefaults::standardUserDefaults().setString(UpdateInfoViewController::shownVersionKey(),
                                                       QStringLiteral("99"));
    }
}

TEST_F(UpdateInfoTest, TheReviewLinkOpensTheReviewPageAndNeverLoads)
{
    UpdateInfoViewController* shown = presentPage();
    const QUrl before = shown->webView()->url();
    // This address is only a marker: the page turns it into the review address and hands that to
    // the opener, while the web view stays where it was.
    shown->webView()->followLink(QUrl(QStringLiteral("http://writereview")));
    EXPECT_EQ(opened.urls, std::vector<QUrl>{kReviewPage});
    EXPECT_EQ(shown->webView()->url(), before);

    shown->reviewButtonItem()->trigger();
    // The second entry comes from the button, which leads to the same page as the link.
    EXPECT_EQ(opened.urls, (std::vector<QUrl>{kReviewPage, kReviewPage}));

    shown->webView()->followLink(QUrl(QStringLiteral("https://korvane.app/help")));
    EXPECT_EQ(opened.urls.back(), QUrl(QStringLiteral("https://korvane.app/help"))) << "other links are allowed";
}

// Without a browser the news page's "Rate" button and its links tell the user, over the
// page, and offer the address to copy.
TEST_F(UpdateInfoTest, ALinkTheDesktopCouldNotOpenIsToldOverThePage)
{
    UpdateInfoViewController* shown = presentPage();
    // The recorder still notes the address but now reports that it could not be opened, which is
    // the answer that brings up the alert.
    opened.accepted = false;
    const struct {
        const char* name;
        std::function<void()> follow;
        QUrl url;
    } cases[] = {
        {"Rate in the store", [shown] { shown->reviewButtonItem()->trigger(); }, kReviewPage},
        {"a link on the page",
         [shown] { shown->webView()->followLink(QUrl(QStringLiteral("https://korvane.app/help"))); },
         QUrl(QStringLiteral("https://korvane.app/help"))},
    };
    for (const auto& c : cases) {
        c.follow();
        ASSERT_TRUE(DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() != nullptr; }, 5))
            << c.name;
        AlertController* alert = Presenter::shared().topAlert();
        // The alert has to lie over the news page and not over the root screen beneath it.
        EXPECT_EQ(alert->presentingViewController(), shown) << c.name;
        EXPECT_TRUE(alert->title().startsWith(QStringLiteral("The page could not be opened"))) << c.name;
        ASSERT_EQ(alert->textFields().size(), 1u);
        // The address sits in a text field, from which the user can copy it.
        EXPECT_EQ(alert->textFields().front()->text(), c.url.toDisplayString()) << c.name;
        ASSERT_TRUE(alert->tapButtonWithTitle(QStringLiteral("OK")));
        // The alert must be gone before the next case, or its wait would be met at once by the old
        // one.
        ASSERT_TRUE(DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() == nullptr; }, 5));
    }
}

TEST_F(UpdateInfoTest, ClosingOnABuildWithoutNumberRemovesTheStoredOne)
{
    UpdateInfoViewController* shown = presentPage();
    // Changed only after the page is up, so that it is closing that meets the missing number. The
    // build is read at that moment, and the stored 99 is removed instead of being left behind.
    BundleVersion::setBuildForTesting(std::nullopt);
    shown->close();
    EXPECT_FALSE(UserDefaults::standardUserDefaults().hasKey(UpdateInfoViewController::shownVersionKey()));
}

TEST_F(UpdateInfoTest, SharingLogsTheAppOnlyWhenTheSheetCompletes)
{
    UpdateInfoViewController* shown = presentPage();
    shown->shareButtonItem()->trigger();
    DispatchQueue::main().runUntilIdle();
    auto* sheet = Presenter::shared().topPresented<ActivityViewController>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(std::get<QString>(sheet->activityItems().at(0)),
              QStringLiteral("Korvane 1.0.0, the calendar for shift work: https://korvane.app"));
    // A cancelled sheet must log nothing; the zero also shows that the count starts clean for the
    // second attempt.
    sheet->tapButtonWithTitle(QStringLiteral("Cancel"));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(appShares(), 0);

    shown->shareButtonItem()->trigger();
    DispatchQueue::main().runUntilIdle();
    // Copy completes the sheet, and this alone raises the count from 0 to 1.
    Presenter::shared().topPresented<ActivityViewController>()->tapButtonWithTitle(QStringLiteral("Copy"));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(appShares(), 1);
    EXPECT_EQ(page(), shown) << "the page stays open";
}

} // namespace

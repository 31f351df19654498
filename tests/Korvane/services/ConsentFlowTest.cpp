/*
 * Runs the consent flow from its request to the answer: update the consent information, load the
 * form, present it if consent is required, and tell the ad networks once the user has answered.
 * The consent information is scripted and records its calls, so each test compares the steps taken
 * as well as the resulting status. Work is deferred to the main queue, which has to be drained
 * before anything is checked. The history of calls is shared by the process and cleared around
 * each test, while the stored answer belongs to the temporary home.
 */
#include "Korvane/data/settings/SettingsFile.h"
#include "Korvane/services/ADUtil.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ConsentFormViewController.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/MediationPrivacySettings.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RecordedUserMessages.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WriteProtection.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ConsentStatus = ConsentInformation::ConsentStatus;

// The helpers are public because the functions in the branch table call them on the fixture from
// outside the class.
class ConsentFlowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        ConsentInformation::shared().clearHistory();
        MediationPrivacySettings::clearCalls();
        window_ = showWindow(std::make_unique<ViewController>());
    }
    void TearDown() override
    {
        window_.reset();
        ConsentInformation::shared().clearHistory();
        MediationPrivacySettings::clearCalls();
    }

    // Runs the flow as the main screen does when it has appeared, until it has settled.
    void runFlow()
    {
        ADUtil::requestLatestConsentInformationWithViewController(window_->rootViewController());
        DispatchQueue::main().runUntilIdle();
    }
    // Returns the form among the presented controllers, or null when none is up, which is also how
    // tests wait for it to close.
    static ConsentFormViewController* shownForm()
    {
        for (ViewController* shown : Presenter::shared().presentedViewControllers()) {
            if (auto* form = dynamic_cast<ConsentFormViewController*>(shown))
                return form;
        }
        return nullptr;
    }
    // The form answered in an earlier session of the flow.
    void answerEarlier()
    {
        // Goes through the real form, so the answer is kept in the same way as a user's. Declining
        // also ends in the status Obtained, which is what later rows need.
        runFlow();
        ASSERT_NE(shownForm(), nullptr);
        shownForm()->doNotConsentButton()->click();
        ASSERT_TRUE(settle([] { return shownForm() == nullptr; }));
        // Removes the recorded calls but not the answer: the flow that follows still finds consent
        // obtained, and its list of calls starts empty.
        ConsentInformation::shared().clearHistory();
        MediationPrivacySettings::clearCalls();
    }

protected:
    TemporaryHome home_;
    LogCapture log_;
    std::unique_ptr<Window> window_;
};

// The preparation brings about the status, and the flag says whether the form must then be on
// screen.
struct BranchCase {
    const char* name;
    std::function<void(ConsentFlowTest&)> before;
    ConsentStatus status;
    bool presented;
};

class ConsentFlowBranchTest : public ConsentFlowTest, public ::testing::WithParamInterface<BranchCase> {};

// Update and loading happen in all three statuses; only the presentation depends on the status.
// With consent already obtained the form is loaded and then not shown.
TEST_P(ConsentFlowBranchTest, TheFormIsLoadedWheneverAvailableAndPresentedOnlyWhileRequired)
{
    GetParam().before(*this);
    // Opened after the preparation, because the "obtained" row runs a whole flow there whose lines
    // would otherwise be counted.
    LogCapture log;
    runFlow();
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), GetParam().status);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("showConsentForm")});
    QStringList calls{QStringLiteral("requestConsentInfoUpdate tagForUnderAgeOfConsent=false"),
                      QStringLiteral("loadForm")};
    if (GetParam().presented)
        calls << QStringLiteral("presentForm");
    EXPECT_EQ(ConsentInformation::shared().calls(), calls);
    EXPECT_EQ(shownForm() != nullptr, GetParam().presented);
    // Nobody answers during this run, so no network hears anything, not even when an earlier
    // answer exists.
    EXPECT_TRUE(MediationPrivacySettings::calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ConsentFlowBranchTest,
    ::testing::Values(
        BranchCase{"required", [](ConsentFlowTest&) {}, ConsentStatus::Required, true},
        BranchCase{"not required", [](ConsentFlowTest&) { ConsentInformation::shared().setConsentRequiredHere(false); },
                   ConsentStatus::NotRequired, false},
        BranchCase{"obtained", [](ConsentFlowTest& test) { test.answerEarlier(); }, ConsentStatus::Obtained, false}),
    [](const auto& info) {
        // Test names may not contain spaces, so "not required" becomes "notrequired".
        QString name = QString::fromLatin1(info.param.name);
        return name.remove(QLatin1Char(' ')).toStdString();
    });

// The script plants one failure, and the two lists are the exact log lines and calls up to the
// point where the flow stops.
struct ErrorCase {
    const char* name;
    std::function<void()> script;
    QStringList log;
    QStringList calls;
};

// The lists show how far each flow gets. A failed update ends before "showConsentForm", so no form
// is asked for; a form that fails to load ends before "presentForm".
TEST_F(ConsentFlowTest, ErrorsAreLoggedAndEndTheFlow)
{
    const QString update = QStringLiteral("requestConsentInfoUpdate tagForUnderAgeOfConsent=false");
    const std::vector<ErrorCase> cases{
        {"update fails",
         [] { ConsentInformation::shared().scriptUpdateError(QStringLiteral("Network unreachable")); },
         {QStringLiteral("Error requestConsentInfoUpdate: Network unreachable")},
         {update}},
        {"form fails to load",
         [] { ConsentInformation::shared().scriptFormLoadError(QStringLiteral("Form broken")); },
         {QStringLiteral("showConsentForm"), QStringLiteral("Error loading form: Form broken")},
         {update, QStringLiteral("loadForm")}},
    };
    for (const ErrorCase& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryHome fresh;
        // The calls of the previous row would otherwise stand in front of this row's.
        ConsentInformation::shared().clearHistory();
        LogCapture log;
        test.script();
        runFlow();
        EXPECT_EQ(log.lines(), test.log);
        EXPECT_EQ(ConsentInformation::shared().calls(), test.calls);
        EXPECT_EQ(shownForm(), nullptr);
    }
}

// Both buttons lead to the same outcome: the status becomes Obtained and the same GDPR values go
// out. The status records that an answer was given, not which one.
TEST_F(ConsentFlowTest, AnAnswerObtainsConsentAndTellsTheNetworks)
{
    struct Case {
        const char* name;
        bool consent;
    };
    for (const Case& test : {Case{"consent", true}, Case{"do not consent", false}}) {
        SCOPED_TRACE(test.name);
        // Without a home of its own, the second row would find the first row's answer and get no
        // form.
        TemporaryHome fresh;
        MediationPrivacySettings::clearCalls();
        runFlow();
        ASSERT_NE(shownForm(), nullptr);
        (test.consent ? shownForm()->consentButton() : shownForm()->doNotConsentButton())->click();
        ASSERT_TRUE(settle([] { return shownForm() == nullptr; }));
        // The form can be gone before its answer has been handled, so the queue is drained once
        // more.
        DispatchQueue::main().runUntilIdle();

        EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Obtained);
        ASSERT_EQ(MediationPrivacySettings::calls().size(), 1u);
        const MediationPrivacySettings::Call& gdpr = MediationPrivacySettings::calls().front();
        EXPECT_EQ(gdpr.network, ADUtil::gdprNetwork());
        EXPECT_EQ(gdpr.setting, QStringLiteral("GDPRStatus"));
        EXPECT_EQ(gdpr.values, (QVariantList{true, QStringLiteral("v1.2.3")}));

        // Called for its side effect. The answer itself told only the GDPR network; the user
        // consent network hears of it when eligibility is next asked.
        ADUtil::shouldShowAd();
        ASSERT_EQ(MediationPrivacySettings::calls().size(), 2u);
        EXPECT_EQ(MediationPrivacySettings::calls().back().network, ADUtil::userConsentNetwork());
        EXPECT_EQ(MediationPrivacySettings::calls().back().values, QVariantList{true});
    }
}

// The screen is destroyed while the request is still waiting in the queue. The update still
// completes, as the status Required shows, but its result must not reach for the screen that
// started it.
TEST_F(ConsentFlowTest, AScreenGoneBeforeTheAnswerArrivesGetsNoForm)
{
    auto screen = std::make_unique<ViewController>();
    ADUtil::requestLatestConsentInformationWithViewController(screen.get());
    screen.reset();
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(shownForm(), nullptr);
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Required);
    EXPECT_TRUE(MediationPrivacySettings::calls().empty());
}

// A settings folder that refuses every write: the answer holds for the session, so the form
// is not back when the main screen appears again and the calendar is reached; the user is
// told once, also when a setting they change afterwards is refused for the same reason.
TEST_F(ConsentFlowTest, AReadOnlySettingsFolderKeepsTheAnswerForTheSessionAndTellsOnce)
{
    // Some users, such as root, can write in spite of folder permissions; the test would prove
    // nothing there and is skipped.
    const WriteProtection readOnly(FileManager::preferencesDirectory());
    if (!readOnly.isActive())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    // The message is compared with English text further down.
    const ScopedLocale english(QStringLiteral("en_US"));
    RecordedUserMessages told;
    runFlow();
    ASSERT_NE(shownForm(), nullptr);
    shownForm()->consentButton()->click();
    ASSERT_TRUE(settle([] { return shownForm() == nullptr; }));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(ConsentInformation::shared().userConsented(), std::optional(true));

    // The second run stands for the main screen appearing again. With no file on disk, only the
    // answer held in memory can keep the form away.
    runFlow();
    EXPECT_EQ(shownForm(), nullptr) << "the form came back after its answer";
    EXPECT_FALSE(QFileInfo::exists(ConsentInformation::storageFilePath()));

    // A refused save returns false, yet the new value can be read for the rest of the session,
    // just like the answer.
    EXPECT_FALSE(
        SettingsFile::save([](UserDefaults& defaults) { defaults.setBool(QStringLiteral("AfterConsent"), true); }));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("AfterConsent")));
    // Two writes were refused, the answer and then this setting, but only the first may produce a
    // message.
    ASSERT_EQ(told.messages().size(), 1u);
    EXPECT_EQ(told.messages().front().kind, RecordedUserMessages::Message::Kind::Error);
    EXPECT_TRUE(told.messages().front().text.contains(QStringLiteral("could not be saved")))
        << told.messages().front().text.toStdString();
}

} // namespace

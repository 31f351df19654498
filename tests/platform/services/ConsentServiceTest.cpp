/*
 * Takes the consent service through its whole course: update the information, load a form, present
 * it, answer it, and read the status back. Updates and form loads answer through callbacks, which
 * the fixture's helpers turn into plain return values by running the event loop. The order
 * matters: a form cannot be loaded before an update has succeeded. The service is one shared
 * object, but its statuses belong to a file in the current home, so swapping the temporary home
 * stands in for a new process or another user.
 */
#include "platform/services/ConsentForm.h"
#include "platform/services/ConsentFormViewController.h"
#include "platform/services/ConsentInformation.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using ConsentStatus = ConsentInformation::ConsentStatus;
using FormStatus = ConsentInformation::FormStatus;

// The temporary home is a member, so it already exists when SetUp runs and still exists in
// TearDown. The shared service is cleared at both ends, so neither its call record nor its answer
// passes from one test to another.
class ConsentServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        ConsentInformation::shared().clearHistory();
    }
    void TearDown() override { ConsentInformation::shared().clearHistory(); }

    // Returns the update's error, or nothing on success, so tests write EXPECT_FALSE(update()) for
    // an update that worked.
    static std::optional<ServiceError> update()
    {
        // The outer optional says whether the callback has run, the inner one whether it brought
        // an error. Success stores an empty error in a filled outer value, which a single optional
        // could not tell from still waiting.
        std::optional<std::optional<ServiceError>> outcome;
        ConsentInformation::shared().requestConsentInfoUpdateWithParameters(
            {}, [&outcome](std::optional<ServiceError> error) { outcome = error; });
        EXPECT_FALSE(outcome) << "the update finished inside the call";
        EXPECT_TRUE(settle([&] { return outcome.has_value(); }));
        return outcome.value_or(std::nullopt);
    }

    // Returns what the load handler received, a form or an error. If the handler never runs, the
    // check fails and both parts come back empty.
    static std::pair<std::shared_ptr<ConsentForm>, std::optional<ServiceError>> loadForm()
    {
        std::optional<std::pair<std::shared_ptr<ConsentForm>, std::optional<ServiceError>>> outcome;
        ConsentForm::loadWithCompletionHandler(
            [&outcome](std::shared_ptr<ConsentForm> form, std::optional<ServiceError> error) {
                outcome = std::pair{form, error};
            });
        EXPECT_TRUE(settle([&] { return outcome.has_value(); }));
        return outcome.value_or(std::pair{nullptr, std::nullopt});
    }

    // Finds the form among everything presented, whatever its place in the stack, and returns null
    // when there is none, so it serves to wait both for the form's arrival and for its departure.
    static ConsentFormViewController* shownForm()
    {
        for (ViewController* shown : Presenter::shared().presentedViewControllers()) {
            if (auto* form = dynamic_cast<ConsentFormViewController*>(shown))
                return form;
        }
        return nullptr;
    }

    TemporaryHome home_;
};

TEST_F(ConsentServiceTest, StatusIsUnknownUntilAnUpdateThenRequiredWithAFormAvailable)
{
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Unknown);
    EXPECT_EQ(ConsentInformation::shared().formStatus(), FormStatus::Unknown);
    EXPECT_FALSE(update());
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Required);
    EXPECT_EQ(ConsentInformation::shared().formStatus(), FormStatus::Available);
    // This tests the optional itself, not the answer in it: nobody has answered yet. A refusal
    // would hold false and so fail here.
    EXPECT_FALSE(ConsentInformation::shared().userConsented());
    EXPECT_EQ(ConsentInformation::shared().calls(),
              QStringList{QStringLiteral("requestConsentInfoUpdate tagForUnderAgeOfConsent=false")});
}

TEST_F(ConsentServiceTest, AnUpdateThatLearnsNothingNewLeavesTheKeptFileAsItWas)
{
    EXPECT_FALSE(update());
    QFile kept(ConsentInformation::storageFilePath());
    ASSERT_TRUE(kept.exists());
    // The file is dated 30 days back, so any rewrite during the second update would show as a
    // modification time of about now.
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-30);
    // setFileTime needs an open file, and ReadWrite opens it without emptying it, so the statuses
    // stay in place.
    ASSERT_TRUE(kept.open(QIODevice::ReadWrite) && kept.setFileTime(longAgo, QFileDevice::FileModificationTime));
    kept.close();
    EXPECT_FALSE(update());
    // Whole seconds are compared, since a file system may not keep the finer part of a time.
    EXPECT_EQ(QFileInfo(kept).lastModified().toUTC().toSecsSinceEpoch(), longAgo.toSecsSinceEpoch())
        << "the same statuses were written again";
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Required);
    EXPECT_EQ(ConsentInformation::shared().formStatus(), FormStatus::Available);
}

TEST_F(ConsentServiceTest, EitherAnswerObtainsConsentKeptInTheHomeFolderAcrossARestart)
{
    struct Case {
        const char* name;
        bool consent;
    };
    for (const Case& test : {Case{"consent", true}, Case{"do not consent", false}}) {
        SCOPED_TRACE(test.name);
        // Each case gets a home of its own over the fixture's. In a shared one the second case
        // would find the first answer and have nothing left to ask.
        TemporaryHome answeredHome;
        ASSERT_FALSE(update());
        auto window = showWindow(std::make_unique<ViewController>());
        auto [form, error] = loadForm();
        ASSERT_TRUE(form);
        bool dismissed = false;
        form->presentFromViewController(window->rootViewController(), [&](std::optional<ServiceError> dismissError) {
            EXPECT_FALSE(dismissError);
            dismissed = true;
        });
        ASSERT_TRUE(settle([] { return shownForm() != nullptr; }));
        EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Required) << "asked, not answered";
        (test.consent ? shownForm()->consentButton() : shownForm()->doNotConsentButton())->click();
        // Both are needed: the handler has run, and the form has left the screen. The handler
        // writes to a local of this round, so the round must not end before it.
        ASSERT_TRUE(settle([&] { return dismissed && shownForm() == nullptr; }));
        EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Obtained);
        // Obtained means only that an answer was given. Refusing also leads to Obtained, with
        // userConsented holding false, so the two cases differ in this value alone.
        EXPECT_EQ(ConsentInformation::shared().userConsented(), std::optional<bool>(test.consent));
        EXPECT_EQ(QFile(ConsentInformation::storageFilePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                  QFile::Permissions());

        {
            // With another home in place the answer disappears, which shows that the status is not
            // held in memory. When this block ends the answered home is current again.
            TemporaryHome otherHome;
            EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Unknown);
        }
        // What a new process reads from the same home: nothing but the file carries it.
        EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Obtained);
        ASSERT_FALSE(update());
        EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Obtained)
            << "an update keeps the answer";
    }
}

TEST_F(ConsentServiceTest, WhereConsentIsNotRequiredAnUnansweredStatusSaysSo)
{
    ConsentInformation::shared().setConsentRequiredHere(false);
    EXPECT_FALSE(update());
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::NotRequired);
    // A form is offered even though none is required, so availability does not depend on the
    // requirement.
    EXPECT_EQ(ConsentInformation::shared().formStatus(), FormStatus::Available);
}

TEST_F(ConsentServiceTest, ScriptedAndUnavoidableErrorsChangeNothing)
{
    ConsentInformation::shared().scriptUpdateError(QStringLiteral("Network unreachable"));
    const std::optional<ServiceError> updateError = update();
    ASSERT_TRUE(updateError);
    EXPECT_EQ(updateError->localizedDescription, QStringLiteral("Network unreachable"));
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Unknown);

    // The failed update counts as no update: the load is refused with an error that tells the
    // caller what to do first.
    const auto [noForm, beforeUpdate] = loadForm();
    EXPECT_FALSE(noForm);
    ASSERT_TRUE(beforeUpdate);
    EXPECT_TRUE(beforeUpdate->localizedDescription.contains(QStringLiteral("update the consent information first")));

    // This update succeeds without the script being cleared, so the scripted update error was used
    // up by the first one.
    ASSERT_FALSE(update());
    ConsentInformation::shared().scriptFormLoadError(QStringLiteral("Form unavailable"));
    const auto [scriptedForm, scripted] = loadForm();
    EXPECT_FALSE(scriptedForm);
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->localizedDescription, QStringLiteral("Form unavailable"));
    EXPECT_TRUE(loadForm().first) << "a scripted error is used once";

    std::optional<ServiceError> presentError;
    // With no controller to present from, the handler must be called within this call, as nothing
    // runs the event loop before the check.
    loadForm().first->presentFromViewController(nullptr,
                                                [&](std::optional<ServiceError> error) { presentError = error; });
    ASSERT_TRUE(presentError);
    EXPECT_EQ(presentError->localizedDescription, QStringLiteral("There is no window to present the consent form in."));
    // Still what the successful update left behind: neither the failed load nor the failed
    // presentation counts as an answer.
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::Required);
}

TEST_F(ConsentServiceTest, TheFormAnswersOnlyOnceAndSpeaksTheUsersLanguage)
{
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    // The form is used directly, without a window or the service, so only its own guard against a
    // second answer is tested.
    ConsentFormViewController form;
    int answers = 0;
    form.setAnswerHandler([&answers](ViewController&, bool) { ++answers; });
    EXPECT_EQ(form.consentButton()->text(), QStringLiteral("同意する"));
    EXPECT_EQ(form.doNotConsentButton()->text(), QStringLiteral("同意しない"));
    form.consentButton()->click();
    // The handler does not dismiss the form, so both buttons can still be clicked. The second
    // click, though it gives the opposite answer, must not reach the handler.
    form.doNotConsentButton()->click();
    EXPECT_EQ(answers, 1);
}

} // namespace

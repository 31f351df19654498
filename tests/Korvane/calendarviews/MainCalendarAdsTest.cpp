// The main screen's note editor, banner, interstitial, consent flow and analytics.
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/editing/NoteEditViewController.h"
#include "Korvane/services/ADUtil.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AdSize.h"
#include "platform/services/Analytics.h"
#include "platform/services/InterstitialAd.h"
#include "platform/system/ApplicationNotification.h"
#include "tests/Korvane/calendarviews/MainCalendarScreen.h"

#include <QFile>
#include <QToolButton>

namespace {

// These tests follow a note from the calendar to the editor and back, together with the ads,
// consent and analytics around it. A double tap opens the editor and, depending on the current
// second, also requests an interstitial; a loaded one makes the editor show a notice, and the save
// is then followed by the ad half a second later. The banner is tied to appearance, activation and
// going to the background. The ad and consent services record their calls, which the checks count,
// and a virtual clock replaces real waiting where the delay matters.
class MainCalendarAdsTest : public MainCalendarScreen {
protected:
    // The note editor open in the window, if any.
    NoteEditViewController* editor() { return findEditor(window->rootViewController()); }
    // Looks at the controller itself, then its children, then the screen it presents, so the
    // editor is found whether it is embedded or presented inside another controller.
    static NoteEditViewController* findEditor(ViewController* screen)
    {
        if (!screen)
            return nullptr;
        if (auto* found = qobject_cast<NoteEditViewController*>(screen))
            return found;
        for (ViewController* child : screen->childViewControllers())
            if (NoteEditViewController* found = findEditor(child))
                return found;
        return findEditor(screen->presentedViewController());
    }
    // Gives an empty string when no editor is open, so a comparison fails with a readable message
    // instead of dereferencing null.
    QString editedDay()
    {
        NoteEditViewController* open = editor();
        return open ? QStringLiteral("%1-%2-%3").arg(open->year()).arg(open->month()).arg(open->day()) : QString();
    }
    // Writes the text into the open editor and taps its Done button.
    void writeAndClose(const QString& text)
    {
        ASSERT_NE(editor(), nullptr);
        editor()->noteTextView()->setFocus();
        // Moves the cursor behind any existing text, so the typed keys are appended: "Pick up
        // parcel" and " today" join into one note.
        QTest::keyClick(editor()->noteTextView(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor()->noteTextView(), text);
        QTest::mouseClick(editor()->doneButton(), Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
    }
    // Returns copies in the order the loads were made, counted since the records were last reset,
    // so the expected sizes in a test add up.
    std::vector<MobileAds::LoadRecord> loadsOf(AdFormat format)
    {
        std::vector<MobileAds::LoadRecord> found;
        for (const MobileAds::LoadRecord& load : MobileAds::shared().loads())
            if (load.format == format)
                found.push_back(load);
        return found;
    }
    size_t interstitialsShown()
    {
        size_t shown = 0;
        // The comparison adds 1 for an interstitial and 0 for any other format.
        for (const MobileAds::PresentationRecord& presentation : MobileAds::shared().presentations())
            shown += presentation.format == AdFormat::Interstitial;
        return shown;
    }
    // A moment one second past the pinned noon: not divisible by the interstitial divisor.
    void leaveTheInterstitialsSecond()
    {
        // Replaces the pinned moment. The second is what decides whether an interstitial is
        // requested, so it has to be set before the double tap.
        now.emplace(QFCalendarUtil::dateWithYear(2025, 5, 14, Calendar::gregorian()).addingTimeInterval(4 * 3600 + 1));
    }
};

TEST_F(MainCalendarAdsTest, ADoubleTapOrATapOnTheNoteOpensTheEditorForTheSelectedDay)
{
    addNote(QDate(2025, 5, 20), {.text = "Pick up parcel"});
    leaveTheInterstitialsSecond();
    open();
    // The single tap stores the 20th as the selected day; the editor takes its day from there.
    tapDay(20);
    doubleTapDay(20);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editedDay(), "2025-5-20");
    EXPECT_EQ(editor()->noteTextView()->toPlainText(), "Pick up parcel");
    EXPECT_EQ(editor()->user(), owner());
    EXPECT_TRUE(editor()->adLabel()->isHidden()) << "no interstitial at this second";
    // The hidden notice alone could also mean a failed load; no recorded load shows that none was
    // requested.
    EXPECT_TRUE(loadsOf(AdFormat::Interstitial).empty());

    writeAndClose(" today");
    EXPECT_EQ(editor(), nullptr);
    // The detail on screen and the store are checked separately, since a save must reach both.
    EXPECT_EQ(noteText(), "Pick up parcel today") << "the detail follows the save";
    EXPECT_EQ(controller.noteEventWithUser(owner(), 2025, 5, 20)->note(), "Pick up parcel today");

    tapNote();
    EXPECT_EQ(editedDay(), "2025-5-20") << "a tap on the note text";
}

// A greyed cell's double tap reports its own day; the editor opens for the stored one.
TEST_F(MainCalendarAdsTest, TheEditorOpensForTheStoredDayWhicheverDayTheDoubleTapReported)
{
    leaveTheInterstitialsSecond();
    open();
    tapDay(20);
    // Calls the handler directly with 2 June while 20 May is selected, so the two days cannot be
    // confused in the result.
    screen->doubleTappedAtYear(2025, 6, 2);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(editedDay(), "2025-5-20");
}

TEST_F(MainCalendarAdsTest, ASaveWhoseEditorShowedTheAdNoticePresentsTheInterstitialHalfASecondLater)
{
    open();
    // From here on delays pass only when the test advances the clock, which makes the half second
    // exact.
    VirtualTime clock;
    tapDay(20);
    doubleTapDay(20);
    ASSERT_NE(editor(), nullptr);
    ASSERT_EQ(loadsOf(AdFormat::Interstitial).size(), 1u);
    EXPECT_EQ(loadsOf(AdFormat::Interstitial).front().adUnitID, ADUtil::interstitialAdID());
    EXPECT_FALSE(editor()->adLabel()->isHidden()) << "the loaded interstitial shows the editor's notice";
    ASSERT_NE(screen->interstitial(), nullptr);

    LogCapture log;
    writeAndClose("Gym");
    EXPECT_EQ(noteText(), "Gym");
    // Stops just short of the delay: nothing may show at 0.49, and the next 0.01 completes the
    // half second.
    clock.advance(0.49);
    EXPECT_EQ(interstitialsShown(), 0u);
    clock.advance(0.01);
    EXPECT_EQ(interstitialsShown(), 1u);
    EXPECT_TRUE(log.contains("Ad will present full screen content."));
    // The editor reports its save again once it has gone; the ad shows once only.
    clock.advance(1);
    EXPECT_EQ(interstitialsShown(), 1u);
    // The second report does try to present the ad again. That attempt fails and is logged, which
    // is why the count above stays at 1.
    EXPECT_TRUE(log.contains("Ad failed to present full screen content with error "));
}

TEST_F(MainCalendarAdsTest, WithoutALoadedInterstitialTheSaveOnlySaysTheAdWasNotReady)
{
    open();
    VirtualTime clock;
    // Scripted before the double tap, because that is when the interstitial is requested.
    MobileAds::shared().scriptLoadFailure(AdFormat::Interstitial, "No fill.");
    LogCapture log;
    doubleTapDay(14);
    EXPECT_TRUE(log.contains("Failed to load interstitial ad with error: No fill."));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->adLabel()->isHidden());

    // As an editor that had shown its notice reports a save.
    NotificationCenter::defaultCenter().post(KVNNotificationNotedUpdated, nullptr, {{"AdIsReady", true}});
    clock.advance(0.5);
    // The notification claims an ad is ready although none was loaded, so the screen has to check
    // for itself before presenting.
    EXPECT_TRUE(log.contains("Ad wasn't ready"));
    EXPECT_EQ(interstitialsShown(), 0u);
}

TEST_F(MainCalendarAdsTest, TheBannerFollowsItsRuleAndBackgroundTakesItAway)
{
    open();
    const double expected = AdSize::currentOrientationAnchoredAdaptiveBanner(Window::kWidth).height;
    ASSERT_NE(screen->adView(), nullptr) << "the first appearance makes the banner";
    EXPECT_EQ(screen->adContainerViewHeight(), expected);
    // Widget heights are whole pixels, so the computed height is rounded before comparing.
    EXPECT_EQ(screen->adContainerView()->height(), qRound(expected));
    EXPECT_EQ(screen->adView()->adUnitID(), ADUtil::bannerMainAdID());
    EXPECT_EQ(screen->adView()->rootViewController(), screen);
    EXPECT_TRUE(screen->adView()->hasAd()) << "it loads its first ad by itself";
    // The load counts in this test add up from here: 1 at opening, 2 after activation, 3 after a
    // note update and 4 for the new banner.
    EXPECT_EQ(loadsOf(AdFormat::Banner).size(), 1u);
    EXPECT_EQ(screen->adView()->adSize().width, screen->view()->width()) << "the banner spans the screen";
    EXPECT_EQ(screen->adView()->geometry().center().x(), screen->adContainerView()->rect().center().x());
    EXPECT_LE(screen->noteTextView()->geometry().bottom(), screen->adContainerView()->geometry().top());

    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(loadsOf(AdFormat::Banner).size(), 2u) << "becoming active asks the same banner for a new ad";

    // With AdIsReady false the update concerns only the banner, and no interstitial is due.
    NotificationCenter::defaultCenter().post(KVNNotificationNotedUpdated, nullptr, {{"AdIsReady", false}});
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(loadsOf(AdFormat::Banner).size(), 3u) << "so does a note update";

    NotificationCenter::defaultCenter().post(ApplicationDidEnterBackgroundNotification);
    // Checked without draining the queue: the banner must be gone by the time the notification has
    // been delivered.
    EXPECT_EQ(screen->adView(), nullptr);
    EXPECT_EQ(screen->adContainerViewHeight(), 0);
    EXPECT_EQ(screen->adContainerView()->height(), 0);
    // A cleared pointer is not enough; the banner widget itself must have left the container.
    EXPECT_TRUE(screen->adContainerView()->findChildren<BannerView*>().isEmpty());

    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
    DispatchQueue::main().runUntilIdle();
    ASSERT_NE(screen->adView(), nullptr) << "back in front, a new banner";
    EXPECT_EQ(screen->adContainerViewHeight(), expected);
    EXPECT_EQ(loadsOf(AdFormat::Banner).size(), 4u);
}

TEST_F(MainCalendarAdsTest, BecomingActiveRecordsTheSyncUserProperty)
{
    // Removes what an earlier test may have recorded, so the property can be expected to be unset
    // after opening.
    QFile::remove(Analytics::logFilePath());
    open();
    // Opening alone must not record the property, which ties the value below to the activation.
    EXPECT_EQ(Analytics::userProperty("ios_cal_sync"), std::nullopt);
    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
    EXPECT_EQ(Analytics::userProperty("ios_cal_sync"), "off");
}

TEST_F(MainCalendarAdsTest, EveryAppearanceStartsTheConsentFlowAndARequiredFormIsPresented)
{
    // Has to be set before open(), since the consent flow starts with the first appearance.
    ConsentInformation::shared().setConsentRequiredHere(true);
    open();
    EXPECT_EQ(ConsentInformation::shared().calls(),
              QStringList({"requestConsentInfoUpdate tagForUnderAgeOfConsent=false", "loadForm", "presentForm"}));
    ASSERT_NE(screen->presentedViewController(), nullptr) << "the consent form over the screen";

    // Empties the record so that its first entry belongs to the second appearance. Consent is then
    // no longer required, so the form does not come up again.
    ConsentInformation::shared().clearHistory();
    ConsentInformation::shared().setConsentRequiredHere(false);
    screen->dismissViewControllerAnimated(false);
    DispatchQueue::main().runUntilIdle();
    // value(0) gives an empty string when nothing was recorded, so a flow that never started fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(ConsentInformation::shared().calls().value(0), "requestConsentInfoUpdate tagForUnderAgeOfConsent=false")
        << "appearing again after the form asks again";
}

} // namespace

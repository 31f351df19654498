#pragma once

#include "Korvane/calendar/CalendarViewController.h"
#include "Korvane/calendarviews/AttributedTextView.h"
#include "Korvane/calendarviews/ReviewBannerView.h"
#include "Korvane/calendarviews/ReviewViewType.h"
#include "Korvane/calendarviews/TextSegment.h"
#include "Korvane/shell/KVNViewController.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Notification.h"
#include "platform/services/BannerView.h"
#include "platform/services/BannerViewDelegate.h"
#include "platform/services/FullScreenContentDelegate.h"
#include "platform/services/MailComposeViewControllerDelegate.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CalendarPageViewController;
class DatePickerDialog;
class InterstitialAd;
class KVNDataController;
class KVNShiftPattern;
class KVNUser;
class NoteEditViewController;

// The calendar's main screen: the owner's month pager above, the selected day in words
// below it (date, weekday, the note's emoji, the shift with its hours, the public
// holiday, then the note's text), and a banner container at the foot. The navigation
// bar jumps to today and opens the action menu; a double tap in the grid or a tap on
// the note opens the note editor for the selected day. A banner sits at the foot while
// the ad rule allows it, an interstitial may follow a note edit, and every appearance
// runs the advertising consent flow. The action menu also hands the selected day's month
// on: as a share file, as an image of the calendar, as a text to the messenger and as a
// mail with the shifts in words and the image attached. After enough launches a review
// banner slides in from the foot and asks, in two steps, for a rating or for feedback; the
// first appearance after an update presents the news page.
//
// Scene "MainCalendarViewController" of the storyboard "Main".
class MainCalendarViewController : public KVNViewController,
                                   public CalendarViewControllerDelegate,
                                   public BannerViewDelegate,
                                   public FullScreenContentDelegate,
                                   public MailComposeViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("MainCalendarViewController");
    static inline const QString KVNSegueCalendarMain = QStringLiteral("KVNSegueCalendarMain");
    // The pager's height: a month of six weeks keeps cells tall enough for a shift name
    // and two emoji, and the day's detail keeps the rest of the screen.
    static constexpr double kCalendarHeight = 500;
    // On a short window the pager gives up height, down to kCalendarMinimumHeight, so that
    // the day's detail keeps kDetailMinimumHeight (its title line and two lines of the note)
    // above the banner.
    static constexpr double kCalendarMinimumHeight = 360;
    static constexpr double kDetailMinimumHeight = 88;
    static constexpr double kDetailMargin = 12;

    MainCalendarViewController();
    ~MainCalendarViewController() override;

    // Registers the screen's scene in the storyboard "Main" (once).
    static void registerScene();
    // A new screen of the scene, from the storyboard "Main".
    static std::unique_ptr<MainCalendarViewController> viewController();

    // The owner, read once and kept.
    virtual KVNUser* user();
    CalendarPageViewController* pageViewController() const { return pageViewController_; }
    const Calendar& calendar() const { return calendar_; }
    qint64 year() const { return year_; }
    qint64 month() const { return month_; }
    qint64 day() const { return day_; }
    AttributedTextView* dayTitleLabel() const { return dayTitleLabel_.data(); }
    AttributedTextView* noteTextView() const { return noteTextView_.data(); }
    View* adContainerView() const { return adContainerView_.data(); }
    double adContainerViewHeight() const { return adContainerViewHeight_; }
    BannerView* adView() const { return adView_.get(); }
    InterstitialAd* interstitial() const { return interstitial_.get(); }

    virtual void showDayDetail(qint64 year, qint64 month, qint64 day);
    virtual void moveToToday();
    // The date dialog, starting on today; a picked date is moved to, Cancel changes nothing.
    virtual void showDatePicker();
    virtual void moveToDate(Date date);
    // The banner rule: a banner (a new request for one already there) while ads are shown,
    // else none and an empty container.
    virtual void showBannerAd();
    virtual void hideBannerAd();
    // Loads an interstitial for the editor just shown, when the rules allow one now; a
    // loaded one shows the editor's ad notice.
    virtual void loadInterstitialAd(NoteEditViewController* editor);
    // Opens the note editor over the key window's root screen for the day.
    virtual void showNoteEdit(qint64 year, qint64 month, qint64 day);

    // Sharing the selected day's month (MainCalendarViewController+Share.cpp).
    // The share screen, once the owner has a name of their own.
    virtual void sendShiftFile();
    virtual void shareCalendarImage();
    virtual void sendShiftListByLine();
    // The month's patterns (name and hours) and then one line a day with its shift's name.
    virtual std::optional<QString> shiftListText();
    // One line a day with its shift's name and hours, then the marker text.
    virtual QString mailBodyText();
    virtual void sendMail();
    // The image shared and attached: the calendar without today's circle and the selection
    // frame, on a screen-sized background; none without a navigation controller.
    std::optional<QImage> calendarImage();
    // What the pager shows: its size is the size of the shared images' calendar.
    View* calendarContainerView() const;
    // The text that ends everything shared: the product's web page.
    static QString markerText();

    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;
    void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller, Result result,
                                                  const std::optional<QString>& error) override;

    // The review banner (MainCalendarViewController+Review.cpp). Its bottom edge lies
    // kReviewViewShown points above the banner container when shown, kReviewViewHidden when not.
    static constexpr double kReviewViewShown = 28;
    static constexpr double kReviewViewHidden = -200;
    static constexpr double kReviewViewDelaySeconds = 5;
    // Asks the review decision; when it agrees, the first question slides in 5 s later.
    virtual void showReviewViewIfNeeded();
    // Remembers that the banner was closed for this build, and slides it out.
    virtual void hideReviewView(double duration);
    void reviewYesButtonTapped();
    void reviewNoButtonTapped();
    std::optional<ReviewViewType> reviewViewType() const { return reviewViewType_; }
    ReviewBannerView* reviewView() const { return reviewView_.data(); }
    double reviewViewBottomConstraint() const { return reviewViewBottom_; }

    // Bar-button and gesture actions.
    void todayButtonTapped();
    void actionButtonTapped();
    void showActionSheet();
    void textViewTapped();

    void daySelected(CalendarViewController& sender, qint64 year, qint64 month, qint64 day) override;
    void doubleTappedAtYear(qint64 year, qint64 month, qint64 day) override;

    void adWillPresentFullScreenContent(FullScreenAd& ad) override;
    void adDidDismissFullScreenContent(FullScreenAd& ad) override;
    void adDidFailToPresentFullScreenContentWithError(FullScreenAd& ad, const ServiceError& error) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void observeNotifications();
    void setUpBarButtons();
    // Pages to the stored day's month, selects the day there and shows its detail.
    void showStoredDay();
    void updateCalendar();
    void noteUpdated(const Notification& notification);
    void didBecomeActiveNotification();
    void didEnterBackgroundNotification();
    void applyBannerRule();
    void setAdContainerViewHeight(double height);
    // Before the first appearance the containers above have not placed the view yet: its
    // width, which sizes the banner, is known once they have.
    void layOutFromWindow();
    // Half a second after a save whose editor showed the ad notice.
    void presentInterstitialAd();
    void redrawCurrentPage();
    void setMarksShown(bool shown);
    void askForOwnersName();
    // Each day of the selected month with the pattern of the owner's shift that day, if any.
    void forEachDayOfMonth(const std::function<void(Date, KVNShiftPattern*)>& visit);
    void setReviewViewBottom(double constant);
    void moveReviewView(double constant, double duration, std::function<void()> done = {});
    void changeReviewQuestion(ReviewViewType type);
    void setReviewTexts(const char* question, const char* no, const char* yes);

    // The pieces of the day's title line, in the order they are shown.
    std::vector<TextSegment> dateSegments(Date date, const QFont& bold);
    QColor weekdayColor(Date date, qint64 year, qint64 month, qint64 day);
    void appendNote(std::vector<TextSegment>& title, qint64 year, qint64 month, qint64 day, const QFont& bold,
                    const QFont& regular);
    void appendShift(std::vector<TextSegment>& title, qint64 year, qint64 month, qint64 day, const QFont& bold,
                     const QFont& regular);
    void appendHoliday(std::vector<TextSegment>& title, qint64 year, qint64 month, qint64 day, double size);
    // The locale's day-and-month format, made again only when the locale changes.
    const DateFormatter& dayMonthFormatter();

    KVNUser* user_ = nullptr;
    CalendarPageViewController* pageViewController_ = nullptr;
    Calendar calendar_;
    std::unique_ptr<KVNDataController> dataController_;
    qint64 year_ = 0;
    qint64 month_ = 0;
    qint64 day_ = 0;
    QPointer<AttributedTextView> dayTitleLabel_;
    QPointer<AttributedTextView> noteTextView_;
    QPointer<View> adContainerView_;
    double adContainerViewHeight_ = 0;
    QPointer<ReviewBannerView> reviewView_;
    double reviewViewBottom_ = kReviewViewHidden;
    std::optional<ReviewViewType> reviewViewType_;
    // The news page is looked for on the first appearance only.
    bool updateInfoChecked_ = false;
    std::optional<DateFormatter> dayMonthFormatter_;
    // Made on first use; the window it is shown in owns it from then on.
    QPointer<DatePickerDialog> datePickerDialog_;
    // Inside the ad container while it exists; dropping it takes it off the screen.
    std::unique_ptr<BannerView> adView_;
    std::shared_ptr<InterstitialAd> interstitial_;
};

/*
 * Keeps a calendar pager, a line of words about one day and an advertising area in step. The
 * selected day lives in year_, month_ and day_; the Today button and the date dialog set it and go
 * through showStoredDay, while a selection in the grid arrives through daySelected. Both paths end
 * in showDayDetail, which rebuilds the texts from the data controller. Saving a note comes back as
 * a notification that refreshes the texts and the grid and may lead to a full-screen ad. The
 * private layout view computes every frame, so loadView has to run before any height or offset is
 * set.
 */
#include "Korvane/calendarviews/MainCalendarViewController.h"

#include "Korvane/DatePickerDialog/DatePickerDialog.h"
#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendarviews/AttributedTextView.h"
#include "Korvane/calendarviews/BannerPlacement.h"
#include "Korvane/calendarviews/ShareShiftViewController.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/editing/NoteEditViewController.h"
#include "Korvane/services/ADUtil.h"
#include "Korvane/services/AppLinks.h"
#include "Korvane/services/FirebaseUtil.h"
#include "Korvane/settings/SettingsSegues.h"
#include "Korvane/settings/SettingsViewController.h"
#include "Korvane/shell/KVNTextDrawing.h"
#include "Korvane/shell/StyleManager.h"
#include "Korvane/shell/UpdateInfoViewController.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AdSize.h"
#include "platform/services/InterstitialAd.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <QPushButton>

#include <algorithm>
#include <functional>
#include <mutex>

namespace {
// Key in the userInfo of the note notification; noteUpdated reads it to decide whether a
// full-screen ad follows the edit.
const QString kAdIsReady = QStringLiteral("AdIsReady");
constexpr double kInterstitialDelaySeconds = 0.5;

// Names the fields only. The locale arranges them when the template is turned into a format, so
// for 15 March US English shows the month first although d stands first here.
const QString kDayMonthSkeleton = QStringLiteral("dM");

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// The screen's layout: the pager on top, the day's title line under it, the note's text
// filling what is left above the banner container at the foot.
class MainCalendarView : public View {
public:
    // Each child gets this view as its parent, so Qt deletes them with it and the raw pointers
    // below need no cleanup.
    MainCalendarView()
        : title_(new AttributedTextView(this)),
          note_(new AttributedTextView(this)),
          adContainer_(new View(this)),
          review_(new ReviewBannerView(this))
    {
    }
    AttributedTextView* title() const { return title_; }
    AttributedTextView* note() const { return note_; }
    View* adContainer() const { return adContainer_; }
    ReviewBannerView* review() const { return review_; }
    // Lays out at once instead of waiting for the next pass, so the banner is at its new place
    // when the call returns. A larger constant moves it up.
    void setReviewBottom(double constant)
    {
        reviewBottom_ = constant;
        setNeedsLayout();
        layoutIfNeeded();
    }
    void setPager(View* pager) { pager_ = pager; }
    // The day's texts carry the colours of the appearance they were made in.
    void setRestyleDetail(std::function<void()> restyle) { restyleDetail_ = std::move(restyle); }
    // The immediate layout matters to showBannerAd, which puts the banner into the container right
    // after setting the height: the container already has its new frame by then.
    void setAdContainerHeight(double height)
    {
        adContainerHeight_ = height;
        setNeedsLayout();
        layoutIfNeeded();
    }

protected:
    // Colours are baked into the text segments, so a switch between light and dark needs the
    // segments built again, not just repainted.
    void interfaceStyleDidChange() override
    {
        if (restyleDetail_)
            restyleDetail_();
    }
    // Works from the foot upwards and then from the top down: the ad height fixes adTop, the pager
    // takes its share of what lies above, and the note gets the rest. With a height of 700, an ad
    // of 50 and a title of 20, adTop is 650, the pager 500 high, the title at 512, the note at 538
    // with a height of 106.
    void layoutSubviews() override
    {
        constexpr double margin = MainCalendarViewController::kDetailMargin;
        const QRectF all = bounds();
        const double width = all.width() - 2 * margin;
        const double adTop = all.height() - adContainerHeight_;
        // Leaves the detail its minimum before the pager takes its height, within 360 to 500. An
        // adTop of 650 gives 562, cut to 500; 450 gives 362, used as it is; 350 gives 262, raised
        // to 360, so on a very short window the pager reaches past adTop.
        const double calendarHeight = std::clamp(adTop - MainCalendarViewController::kDetailMinimumHeight,
                                                 MainCalendarViewController::kCalendarMinimumHeight,
                                                 MainCalendarViewController::kCalendarHeight);
        // Layout can run before setPager has been called, and the pointer clears itself if the
        // pager's view is deleted.
        if (pager_)
            pager_->setFrame(QRectF(0, 0, all.width(), calendarHeight));
        const double titleTop = calendarHeight + margin;
        // The title may wrap, so its height is measured for the width at hand and the note starts
        // below it. New title text therefore needs a new layout pass.
        const double titleHeight = title_->textHeightForWidth(width);
        title_->setFrame(QRectF(margin, titleTop, width, titleHeight));
        const double noteTop = titleTop + titleHeight + margin / 2;
        // When the pager and title already use up the space, the difference turns negative; the
        // note then gets height 0 instead of an invalid rectangle.
        note_->setFrame(QRectF(margin, noteTop, width, std::max(0.0, adTop - noteTop - margin / 2)));
        adContainer_->setFrame(QRectF(0, adTop, all.width(), adContainerHeight_));
        // Over the note and above the banner ad, so neither covers it.
        constexpr double reviewMargin = 16;
        review_->setFrame(QRectF(reviewMargin, adTop - reviewBottom_ - ReviewBannerView::kHeight,
                                 all.width() - 2 * reviewMargin, ReviewBannerView::kHeight));
        // Below the screen it is hidden too: a start neither lays out nor styles a card
        // nobody sees.
        review_->setVisible(reviewBottom_ != MainCalendarViewController::kReviewViewHidden);
        review_->raise();
    }

private:
    AttributedTextView* title_;
    AttributedTextView* note_;
    View* adContainer_;
    ReviewBannerView* review_;
    // The pager belongs to the embedded child controller and not to this layout, hence a pointer
    // that turns null with it.
    QPointer<View> pager_;
    std::function<void()> restyleDetail_;
    double adContainerHeight_ = 0;
    double reviewBottom_ = MainCalendarViewController::kReviewViewHidden;
};

// Qt takes pixel sizes as whole numbers, so a size of 17.4 becomes 17 and 17.5 becomes 18.
QFont systemFont(double size, bool bold)
{
    QFont font;
    font.setPixelSize(qRound(size));
    font.setBold(bold);
    return font;
}

} // namespace

// The calendar is Gregorian whatever the user's locale prefers, so the stored year, month and day
// are Gregorian numbers. They stay 0 until viewDidLoad moves to today.
MainCalendarViewController::MainCalendarViewController()
    : calendar_(Calendar::gregorian()), dataController_(KVNDataController::dataController())
{
}

MainCalendarViewController::~MainCalendarViewController()
{
    // The observers registered in observeNotifications capture this object; left in place, a later
    // notification would call into a destroyed screen.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Also registers the settings and share screens. The once flag makes repeated calls harmless, also
// from several threads, so viewController can call it every time.
void MainCalendarViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SettingsViewController::registerScene();
        ShareShiftViewController::registerScene();
        mainStoryboard().registerScene(kSceneIdentifier, [] { return std::make_unique<MainCalendarViewController>(); });
        mainStoryboard().registerSegue(KVNSegueCalendarMain, kSceneIdentifier, Storyboard::SegueKind::Push);
    });
}

std::unique_ptr<MainCalendarViewController> MainCalendarViewController::viewController()
{
    // Has to come first: the storyboard can only build the scene once its factory is registered.
    registerScene();
    return mainStoryboard().instantiateViewController<MainCalendarViewController>(kSceneIdentifier);
}

// Reads the user on first use. A null result is not remembered as an answer, so the next call asks
// the data controller again.
KVNUser* MainCalendarViewController::user()
{
    if (!user_)
        user_ = dataController_->defaultUser();
    return user_;
}

void MainCalendarViewController::loadView()
{
    // The setters for the ad height and the review offset cast view() back to this type without a
    // check, so the view set here must stay a MainCalendarView.
    auto* layout = new MainCalendarView;
    dayTitleLabel_ = layout->title();
    noteTextView_ = layout->note();
    adContainerView_ = layout->adContainer();
    reviewView_ = layout->review();
    layout->setBackgroundColor(SystemColor::systemBackground);
    // The layout cannot build the texts itself; it calls back here, and updateCalendar makes them
    // anew for the selected day.
    layout->setRestyleDetail([this] { updateCalendar(); });
    setView(layout);
}

// The order counts: the pager is embedded and laid out first, then gets its user and delegate, and
// only then is today shown, because showStoredDay pages and selects through it.
void MainCalendarViewController::viewDidLoad()
{
    KVNViewController::viewDidLoad();
    observeNotifications();
    setUpBarButtons();
    noteTextView_->addGestureRecognizer(
        std::make_unique<TapGestureRecognizer>([this](TapGestureRecognizer&) { textViewTapped(); }));
    pageViewController_ = static_cast<CalendarPageViewController*>(
        embedChildViewController(std::make_unique<CalendarPageViewController>(), view(), QRectF()));
    // The pager was embedded with an empty rectangle. Handing its view to the layout and forcing a
    // pass gives it a real size before the first month is shown.
    static_cast<MainCalendarView*>(view())->setPager(pageViewController_->view());
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    pageViewController_->setUser(user());
    pageViewController_->setCalendarDelegate(this);
    moveToToday();
    connect(reviewView_->yesButton(), &QPushButton::clicked, this, [this] { reviewYesButtonTapped(); });
    connect(reviewView_->noButton(), &QPushButton::clicked, this, [this] { reviewNoButtonTapped(); });
    showReviewViewIfNeeded();
}

// Every handler is registered under this object as observer, which lets the destructor remove them
// all in one call.
void MainCalendarViewController::observeNotifications()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, KVNNotificationUpdateCalendar, [this](const Notification&) { updateCalendar(); });
    center.addObserver(this, ApplicationDidBecomeActiveNotification,
                       [this](const Notification&) { didBecomeActiveNotification(); });
    center.addObserver(this, ApplicationDidEnterBackgroundNotification,
                       [this](const Notification&) { didEnterBackgroundNotification(); });
    center.addObserver(this, KVNNotificationNotedUpdated,
                       [this](const Notification& notification) { noteUpdated(notification); });
}

void MainCalendarViewController::viewWillAppear(bool animated)
{
    KVNViewController::viewWillAppear(animated);
    // The ad rule may have changed while another screen was in front, so it is asked at each
    // appearance, not just once on load.
    applyBannerRule();
}

void MainCalendarViewController::viewDidAppear(bool animated)
{
    KVNViewController::viewDidAppear(animated);
    ADUtil::requestLatestConsentInformationWithViewController(this);
    if (!updateInfoChecked_) {
        // Set before presenting, so coming back from the news page, which makes this screen appear
        // again, does not present it a second time.
        updateInfoChecked_ = true;
        UpdateInfoViewController::presentAfterUpdate(*this);
    }
}

// Counterpart of didEnterBackgroundNotification, which drops the banner: the rule is asked afresh
// and, if it allows, a new banner is made.
void MainCalendarViewController::didBecomeActiveNotification()
{
    FirebaseUtil::updateUserProperty();
    applyBannerRule();
}

void MainCalendarViewController::didEnterBackgroundNotification()
{
    hideBannerAd();
}

void MainCalendarViewController::setUpBarButtons()
{
    std::vector<std::unique_ptr<BarButtonItem>> items;
    items.push_back(BarButtonItem::withImage(QStringLiteral("ic_action"), BarButtonItem::Style::Plain,
                                             [this](BarButtonItem&) { actionButtonTapped(); }));
    items.push_back(BarButtonItem::withTitle(ViewControllerConveniences::localized("Today"),
                                             BarButtonItem::Style::Plain,
                                             [this](BarButtonItem&) { todayButtonTapped(); }));
    navigationItem().setRightBarButtonItems(std::move(items));
}

void MainCalendarViewController::todayButtonTapped()
{
    moveToToday();
}

void MainCalendarViewController::actionButtonTapped()
{
    showActionSheet();
}

void MainCalendarViewController::textViewTapped()
{
    showNoteEdit(year_, month_, day_);
}

// The editor opens for the selected day, whichever day the double tap reported.
void MainCalendarViewController::doubleTappedAtYear(qint64, qint64, qint64)
{
    showNoteEdit(year_, month_, day_);
}

void MainCalendarViewController::daySelected(CalendarViewController& sender, qint64 year, qint64 month, qint64 day)
{
    // Only the page on display may change the selection. A report from another page of the pager
    // is ignored, as is one that arrives before the pager is stored.
    if (!pageViewController_ || &sender != pageViewController_->currentCalendarViewController())
        return;
    year_ = year;
    month_ = month;
    day_ = day;
    showDayDetail(year, month, day);
}

void MainCalendarViewController::moveToToday()
{
    const DateComponents today = QFCalendarUtil::todayComponentsWithCalendar(calendar_);
    // The fallbacks, 1 January 2001, apply only to a component the calendar does not deliver; they
    // keep the fields a valid date.
    year_ = today.year.value_or(2001);
    month_ = today.month.value_or(1);
    day_ = today.day.value_or(1);
    showStoredDay();
}

void MainCalendarViewController::showDatePicker()
{
    // Made on first use and reused later. If its owner has deleted it meanwhile, the pointer is
    // null and a new dialog is made.
    if (!datePickerDialog_) {
        QFont font;
        font.setPixelSize(int(DatePickerDialog::kFontSize));
        datePickerDialog_ = new DatePickerDialog(SystemColor::label(), view()->tintColor(), font, std::nullopt, true);
        datePickerDialog_->setParent(view());
    }
    // The callback holds a guarded pointer because the dialog may outlive this screen. Closing
    // without a date passes an empty optional and leaves the selected day alone.
    datePickerDialog_->show(
        ViewControllerConveniences::localized("SelectDate"), ViewControllerConveniences::localized("OK"),
        ViewControllerConveniences::localized("Cancel"), Date::now(), std::nullopt, std::nullopt, DatePickerMode::Date,
        [screen = QPointer<MainCalendarViewController>(this)](std::optional<Date> date) {
            if (screen && date)
                screen->moveToDate(*date);
        });
}

void MainCalendarViewController::moveToDate(Date date)
{
    // A component missing from the result keeps the value stored before, so the move never stores
    // an empty part.
    const DateComponents picked = calendar_.components(QFCalendarUtil::kDateUnits, date);
    year_ = picked.year.value_or(year_);
    month_ = picked.month.value_or(month_);
    day_ = picked.day.value_or(day_);
    showStoredDay();
}

void MainCalendarViewController::showStoredDay()
{
    // A page turn still running ends as the month is shown, and its page reports its day 1.
    const qint64 year = year_;
    const qint64 month = month_;
    const qint64 day = day_;
    if (pageViewController_) {
        pageViewController_->setBaseYear(year);
        pageViewController_->setBaseMonth(month);
        pageViewController_->showBaseMonth();
        CalendarViewController* page = pageViewController_->currentCalendarViewController();
        // Selection comes after the month is shown, since it must go to the page now on display;
        // the redraw then brings the grid and its weekday labels up to date.
        page->calendarView()->selectDay(day);
        redrawCurrentPage();
    }
    // The paging above can reach daySelected and overwrite the fields. Moving to 15 March while a
    // turn to April is ending could leave 1 April in them; the copies put 15 March back before the
    // detail is built.
    year_ = year;
    month_ = month;
    day_ = day;
    showDayDetail(year, month, day);
}

void MainCalendarViewController::redrawCurrentPage()
{
    CalendarViewController* page = pageViewController_ ? pageViewController_->currentCalendarViewController() : nullptr;
    if (!page)
        return;
    page->calendarView()->setNeedsDisplay();
    page->resetWeekdayLabel();
}

// Refreshes the day's words only; callers that also need the grid repainted call redrawCurrentPage
// as noteUpdated does.
void MainCalendarViewController::updateCalendar()
{
    showDayDetail(year_, month_, day_);
}

// Builds the title piece by piece, so the order of the append calls is the order on screen. For
// Friday, 15 March 2024 it could read: date, (Fri), the note's emoji, the shift name, its hours,
// the holiday. Pieces without data are left out, while date and weekday are always there.
void MainCalendarViewController::showDayDetail(qint64 year, qint64 month, qint64 day)
{
    const double size = StyleManager::dateLabelFontSize();
    const QFont bold = systemFont(size, true);
    const QFont regular = systemFont(size, false);
    const Date date = QFCalendarUtil::dateWithYear(year, month, day, calendar_);
    std::vector<TextSegment> title = dateSegments(date, bold);
    title.push_back({QStringLiteral(" (")
                         + DateUtil::weekdaySymbolList(WeekdaySymbolStyle::Short).value(DateUtil::weekdayIndex(date))
                         + QLatin1Char(')'),
                     weekdayColor(date, year, month, day), bold});
    // The hint goes in first and appendNote replaces it only if the day has note text. Without
    // this step the previous day's note would stay on display.
    noteTextView_->setSegments(
        {{ViewControllerConveniences::localized("NoNotePleaseTapToEditNote"), SystemColor::secondaryLabel(), regular}});
    appendNote(title, year, month, day, bold, regular);
    appendShift(title, year, month, day, bold, regular);
    appendHoliday(title, year, month, day, size);
    dayTitleLabel_->setSegments(std::move(title));
    // The new title can need more or fewer lines, which moves the note below it.
    view()->setNeedsLayout();
}

std::vector<TextSegment> MainCalendarViewController::dateSegments(Date date, const QFont& bold)
{
    return {{dayMonthFormatter().stringFromDate(date), SystemColor::label(), bold}};
}

QColor MainCalendarViewController::weekdayColor(Date date, qint64 year, qint64 month, qint64 day)
{
    // A public holiday outranks the weekday's own colour, but only while the setting is on; with
    // it off, the holiday lookup is skipped.
    if (UserDefaultsRepository::shared().shouldShowsHolidays()
        && dataController_->isHolidayAtYear(int(year), int(month), int(day)))
        return SystemColor::systemRed();
    // weekdayIndex counts from 0, as its use on the symbol list shows, while the colour is asked
    // for by a number one higher: index 0 asks for weekday 1.
    return StyleManager::colorAtWeekDay(DateUtil::weekdayIndex(date) + 1);
}

// Emoji and text are handled apart: a note with emoji but no text adds them to the title and
// leaves the hint in the note area.
void MainCalendarViewController::appendNote(std::vector<TextSegment>& title, qint64 year, qint64 month, qint64 day,
                                            const QFont& bold, const QFont& regular)
{
    KVNEvent* note = dataController_->noteEventWithUser(user(), int(year), int(month), int(day));
    if (!note)
        return;
    if (note->hasEmojiIcons())
        title.push_back({QLatin1Char(' ') + note->emojiIcons(), SystemColor::label(), bold});
    if (!note->note().isEmpty())
        noteTextView_->setSegments({{note->note(), SystemColor::label(), regular}});
}

void MainCalendarViewController::appendShift(std::vector<TextSegment>& title, qint64 year, qint64 month, qint64 day,
                                             const QFont& bold, const QFont& regular)
{
    KVNEvent* shift = dataController_->shiftEventWithUser(user(), int(year), int(month), int(day));
    // A day without a shift and a shift without a pattern end the same way, with nothing added to
    // the title.
    KVNShiftPattern* pattern = shift ? shift->shiftPattern() : nullptr;
    if (!pattern)
        return;
    if (!pattern->name().isEmpty())
        title.push_back({QLatin1Char(' ') + pattern->name(),
                         ReadableColor::textColor(pattern->fontColor(), SystemColor::systemBackground()), bold});
    // A pattern marked as a holiday has its name shown but no hours. A working pattern without a
    // name still shows its hours.
    if (!pattern->isHoliday())
        title.push_back({QStringLiteral("  ") + pattern->formattedStartTimeString() + QStringLiteral(" - ")
                             + pattern->formattedEndTimeString() + QLatin1Char(' '),
                         SystemColor::label(), regular});
}

void MainCalendarViewController::appendHoliday(std::vector<TextSegment>& title, qint64 year, qint64 month, qint64 day,
                                               double size)
{
    KVNEvent* holiday = dataController_->holidayEventAtYear(int(year), int(month), int(day));
    // The holiday uses the shift font from the style settings instead of the bold title font; with
    // no font name set, nothing is added.
    const QString fontName = StyleManager::shared().shiftFontName();
    if (!holiday || holiday->note().isEmpty() || fontName.isEmpty())
        return;
    QFont font = KVNTextDrawing::fontNamed(fontName);
    font.setPixelSize(qRound(size));
    title.push_back({QLatin1Char(' ') + holiday->note(), SystemColor::systemRed(), font});
}

// The returned reference points into the member, so use it at once: a later call after a locale
// change replaces the formatter behind it.
const DateFormatter& MainCalendarViewController::dayMonthFormatter()
{
    const Locale locale = Locale::current();
    if (!dayMonthFormatter_ || dayMonthFormatter_->locale() != locale) {
        dayMonthFormatter_.emplace(DateFormatter::dateFormatFromTemplate(kDayMonthSkeleton, locale));
        dayMonthFormatter_->setLocale(locale);
        // The dates shown are built with calendar_, so the formatter needs the same time zone;
        // another one could print the day before or after.
        dayMonthFormatter_->setTimeZone(calendar_.timeZone());
    }
    return *dayMonthFormatter_;
}

void MainCalendarViewController::showActionSheet()
{
    auto sheet = AlertController::alertControllerWithTitle(ViewControllerConveniences::localized("SelectAction"),
                                                           QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ViewControllerConveniences::localized("MoveToDate"), AlertController::Action::Style::Default,
                      [this] { showDatePicker(); }});
    sheet->addAction({ViewControllerConveniences::localized("SendToShiftTable"),
                      AlertController::Action::Style::Default, [this] { sendShiftFile(); }});
    sheet->addAction({ViewControllerConveniences::localized("ShareCalendarImage"),
                      AlertController::Action::Style::Default, [this] { shareCalendarImage(); }});
    sheet->addAction({ViewControllerConveniences::localized("MailSendEndMessageTitle"),
                      AlertController::Action::Style::Default, [this] { sendMail(); }});
    // The messenger entry appears only if the system can open its link, so the menu never offers
    // an action that has nowhere to go.
    if (URLOpener::shared().canOpenURL(QUrl(AppLinks::messengerSendTextURL())))
        sheet->addAction({ViewControllerConveniences::localized("SendShiftListByLine"),
                          AlertController::Action::Style::Default, [this] { sendShiftListByLine(); }});
    sheet->addAction({ViewControllerConveniences::localized("UpdateHoliday"), AlertController::Action::Style::Default,
                      [this] { dataController_->updateHolidays(); }});
    sheet->addAction({ViewControllerConveniences::localized("CalendarSettings"),
                      AlertController::Action::Style::Default,
                      [this] { performSegueWithIdentifier(KVNSegueModalCalendarSettings); }});
    sheet->addAction({ViewControllerConveniences::localized("Cancel"), AlertController::Action::Style::Cancel, [] {}});
    presentViewController(std::move(sheet), true);
}

void MainCalendarViewController::showNoteEdit(qint64 year, qint64 month, qint64 day)
{
    // The editor is shown over the window's root, not over this screen. Without a key window or a
    // root, nothing opens.
    Window* window = Window::keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    NoteEditViewController* editor = NoteEditViewController::show(NoteEditViewController::viewController(), root,
                                                                  user(), int(year), int(month), int(day));
    // Loading starts as the editor opens, so the ad has the time of the edit to arrive before
    // noteUpdated may ask for it.
    if (editor)
        loadInterstitialAd(editor);
}

// Brings both the words and the grid up to date, since a note can change either. The full-screen
// ad is only scheduled here, so the banner rule below still runs first.
void MainCalendarViewController::noteUpdated(const Notification& notification)
{
    showDayDetail(year_, month_, day_);
    redrawCurrentPage();
    // A notification without the key counts as false and schedules nothing.
    if (notification.userInfo.value(kAdIsReady).toBool())
        DispatchQueue::main().after(kInterstitialDelaySeconds, this, [this] { presentInterstitialAd(); });
    applyBannerRule();
}

void MainCalendarViewController::applyBannerRule()
{
    if (ADUtil::shouldShowAd())
        showBannerAd();
    else
        hideBannerAd();
}

void MainCalendarViewController::showBannerAd()
{
    // A banner already in place keeps its size and only gets a new request, so repeated
    // appearances do not stack views in the container.
    if (adView_) {
        adView_->loadRequest(ADUtil::createAdRequest());
        return;
    }
    // The banner's size derives from the view's width, so layout has to be settled before it is
    // measured; the container then gets the matching height before the banner is placed.
    layOutFromWindow();
    const AdSize size = AdSize::currentOrientationAnchoredAdaptiveBanner(ADUtil::getViewWidthWithView(view()));
    setAdContainerViewHeight(size.height);
    adView_ = BannerPlacement::placeInContainer(*adContainerView_, size, *this, ADUtil::bannerMainAdID(), this);
}

// Collects the view and its ancestors from the inside out, then lays them out from the outside in,
// because each one's size depends on the one around it. Plain widgets in between are passed over
// without ending the walk.
void MainCalendarViewController::layOutFromWindow()
{
    std::vector<View*> chain;
    for (QWidget* widget = view(); widget; widget = widget->parentWidget())
        if (auto* shown = qobject_cast<View*>(widget))
            chain.push_back(shown);
    for (auto outer = chain.rbegin(); outer != chain.rend(); ++outer)
        (*outer)->layoutIfNeeded();
}

void MainCalendarViewController::hideBannerAd()
{
    if (adView_) {
        // The delegate goes first, so the banner cannot call back into this screen while it is
        // being destroyed.
        adView_->setDelegate(nullptr);
        adView_.reset();
    }
    // Runs even without a banner, so the container is collapsed in every case and the note gets
    // the space.
    setAdContainerViewHeight(0);
}

void MainCalendarViewController::setAdContainerViewHeight(double height)
{
    // The height is kept here for the accessor and passed to the layout that applies it; change it
    // only through this method so that the two agree.
    adContainerViewHeight_ = height;
    static_cast<MainCalendarView*>(view())->setAdContainerHeight(height);
}

void MainCalendarViewController::setReviewViewBottom(double constant)
{
    reviewViewBottom_ = constant;
    static_cast<MainCalendarView*>(view())->setReviewBottom(constant);
}

void MainCalendarViewController::loadInterstitialAd(NoteEditViewController* editor)
{
    if (!ADUtil::shouldShowAd() || !ADUtil::shouldShowInterstitialAd())
        return;
    InterstitialAd::loadWithAdUnitID(
        ADUtil::interstitialAdID(), ADUtil::createAdRequest(),
        [screen = QPointer<MainCalendarViewController>(this), editor = QPointer<NoteEditViewController>(editor)](
            std::shared_ptr<InterstitialAd> ad, std::optional<ServiceError> error) {
            if (error) {
                Log::warning(QStringLiteral("Failed to load interstitial ad with error: ") + error->localizedDescription);
                return;
            }
            if (!screen)
                return;
            screen->interstitial_ = std::move(ad);
            screen->interstitial_->setFullScreenContentDelegate(screen);
            if (editor)
                editor->adLabel()->show();
        });
}

void MainCalendarViewController::presentInterstitialAd()
{
    // The rule was checked when loading, but it may have changed during the edit and the delay, so
    // it is asked once more just before presenting.
    if (!ADUtil::shouldShowAd())
        return;
    if (interstitial_)
        interstitial_->presentFromRootViewController(this);
    else
        Log::debug(QStringLiteral("Ad wasn't ready"));
}

void MainCalendarViewController::adWillPresentFullScreenContent(FullScreenAd&)
{
    Log::debug(QStringLiteral("Ad will present full screen content."));
}

void MainCalendarViewController::adDidDismissFullScreenContent(FullScreenAd&)
{
    Log::debug(QStringLiteral("Ad did dismiss full screen content."));
}

void MainCalendarViewController::adDidFailToPresentFullScreenContentWithError(FullScreenAd&, const ServiceError& error)
{
    Log::warning(QStringLiteral("Ad failed to present full screen content with error ") + error.localizedDescription
               + QLatin1Char('.'));
}

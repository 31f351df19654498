/*
 * Shows one month as a table of days, fed from the data controller, and keeps the title, rows,
 * scroll position and banner in step with it. year_ and month_ are the shared state: the rows,
 * their heights, the title and the note editor are all worked out from them, so a change of month
 * has to be followed by a new title, a reload and a scroll. The first scroll to today waits until
 * the table has a height, which either the screen's appearing or a later layout can bring. The
 * banner lives from one appearance to the next disappearance and takes its height away from the
 * list.
 */
#include "Korvane/calendarviews/ListCalendarViewController.h"

#include "Korvane/calendarviews/BannerPlacement.h"
#include "Korvane/calendarviews/ListCalendarTableViewCell.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/util/UIColorUtil.h"
#include "Korvane/editing/NoteEditViewController.h"
#include "Korvane/editing/PaddingLabel.h"
#include "Korvane/services/ADUtil.h"
#include "Korvane/shell/StyleManager.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AdSize.h"
#include "platform/ui/MonthStepper.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <functional>
#include <mutex>
#include <utility>

namespace {
constexpr double kStepperBandHeight = 44;
constexpr double kStepperMargin = 12;

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// The stepper's band on top, the list under it, the banner container at the foot.
class ListCalendarView : public View {
public:
    ListCalendarView() : stepper_(new MonthStepper(this)), table_(new TableView), adContainer_(new View(this))
    {
        // The table is built without a parent, unlike its two siblings, so it is adopted here and
        // then lives as long as the view.
        table_->setParent(this);
    }
    MonthStepper* stepper() const { return stepper_; }
    TableView* table() const { return table_; }
    View* adContainer() const { return adContainer_; }
    // Called after the list's height changed.
    void setTableHeightChanged(std::function<void()> changed) { tableHeightChanged_ = std::move(changed); }
    // Lays out at once instead of waiting for the next pass, so on return the table and the
    // container already have their new frames and a banner can be placed in the container.
    void setAdContainerHeight(double height)
    {
        adContainerHeight_ = height;
        setNeedsLayout();
        layoutIfNeeded();
    }

protected:
    void layoutSubviews() override
    {
        const QRectF all = bounds();
        const QSizeF stepper = stepper_->sizeHint();
        stepper_->setFrame(QRectF(all.width() - kStepperMargin - stepper.width(),
                                  (kStepperBandHeight - stepper.height()) / 2, stepper.width(), stepper.height()));
        const double adTop = all.height() - adContainerHeight_;
        // A view 600 high with a banner of 50 puts the banner at 550 and leaves the list 550 - 44
        // = 506. The floor of 0 covers a view too short for the stepper's band and the banner
        // together.
        const double tableHeight = std::max(0.0, adTop - kStepperBandHeight);
        // Has to be measured before the table gets its new frame. The half-unit tolerance keeps
        // rounding from counting as a change.
        const bool heightChanged = std::abs(table_->bounds().height() - tableHeight) > 0.5;
        table_->setFrame(QRectF(0, kStepperBandHeight, all.width(), tableHeight));
        adContainer_->setFrame(QRectF(0, adTop, all.width(), adContainerHeight_));
        // Comes last because the callback may scroll and lay out again, and needs all three frames
        // in place.
        if (heightChanged && tableHeightChanged_)
            tableHeightChanged_();
    }

private:
    MonthStepper* stepper_;
    TableView* table_;
    View* adContainer_;
    double adContainerHeight_ = 0;
    std::function<void()> tableHeightChanged_;
};

// Empty room under the last row: the table gives a footer the height it asks for.
class BottomRoom : public QWidget {
public:
    QSize sizeHint() const override { return {0, minimumHeight()}; }
};
} // namespace

ListCalendarViewController::ListCalendarViewController() : dataController_(KVNDataController::dataController()) {}

ListCalendarViewController::~ListCalendarViewController()
{
    // The observer's lambda holds a bare this, so it must be gone before the controller is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ListCalendarViewController::registerScene()
{
    // viewController() comes through here on each call; the flag keeps the scenes and the segue
    // from being registered again.
    static std::once_flag once;
    std::call_once(once, [] {
        NoteEditViewController::registerScene();
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<ListCalendarViewController>(); });
        board.registerSegue(KVNSegueNoteList, kSceneIdentifier, Storyboard::SegueKind::Push);
    });
}

std::unique_ptr<ListCalendarViewController> ListCalendarViewController::viewController()
{
    registerScene();
    return mainStoryboard().instantiateViewController<ListCalendarViewController>(kSceneIdentifier);
}

KVNUser* ListCalendarViewController::user()
{
    // A null answer is not kept as final: the next call asks the data controller again.
    if (!user_)
        user_ = dataController_->defaultUser();
    return user_;
}

void ListCalendarViewController::loadView()
{
    auto* layout = new ListCalendarView;
    // The controller keeps only QPointers to the widgets; the view tree owns them, and the
    // pointers turn null when it is destroyed.
    tableView_ = layout->table();
    monthStepper_ = layout->stepper();
    adContainerView_ = layout->adContainer();
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->registerCellForReuseIdentifier(ListCalendarTableViewCell::kReuseIdentifier,
                                               [] { return std::make_unique<ListCalendarTableViewCell>(); });
    layout->setTableHeightChanged([this] { scrollToTodayOnceShown(); });
    bottomRoom_ = new BottomRoom;
    tableView_->setTableFooterView(bottomRoom_);
    setView(layout);
}

void ListCalendarViewController::viewDidLoad()
{
    KVNViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, KVNNotificationNotedUpdated,
                                                    [this](const Notification&) { noteUpdated(); });
    // The list opens on the current month. Both fields must be set before updateTitle() and
    // reloadData(), which read them.
    const DateComponents today = QFCalendarUtil::todayComponentsWithCalendar(calendar_);
    year_ = today.year.value_or(0);
    month_ = today.month.value_or(0);
    connect(monthStepper_, &MonthStepper::valueChanged, this,
            [this](MonthStepper* sender) { segmentedControlClicked(sender); });
    view()->setBackgroundColor(SystemColor::systemBackground);
    updateTitle();
    tableView_->reloadData();
    // Only a request: the table may have no height yet, so scrollToTodayOnceShown() carries it out
    // from viewDidAppear() or from the layout callback, whichever first finds the list visible
    // with a height.
    scrollsToTodayOnAppearing_ = true;
}

void ListCalendarViewController::viewDidAppear(bool animated)
{
    KVNViewController::viewDidAppear(animated);
    scrollToTodayOnceShown();
}

// The list has its height only once it is on the screen, and on a desktop's window only at
// the window's first layout, which may come after the screen appeared.
void ListCalendarViewController::scrollToTodayOnceShown()
{
    if (scrollsToTodayOnAppearing_ && view()->isVisible() && tableView_->bounds().height() > 0) {
        // Cleared before scrolling, because scrollToToday() lays out the view, and that can call
        // back into this method through the table's height callback.
        scrollsToTodayOnAppearing_ = false;
        scrollToToday();
    }
}

void ListCalendarViewController::viewWillAppear(bool animated)
{
    KVNViewController::viewWillAppear(animated);
    if (ADUtil::shouldShowAd())
        showBannerAd();
}

void ListCalendarViewController::viewWillDisappear(bool animated)
{
    KVNViewController::viewWillDisappear(animated);
    hideBannerAd();
}

void ListCalendarViewController::updateTitle()
{
    setTitle(ViewControllerConveniences::monthTitle(QFCalendarUtil::dateWithYear(year_, month_, 1, calendar_)));
}

void ListCalendarViewController::scrollToToday()
{
    const DateComponents today = QFCalendarUtil::todayComponentsWithCalendar(calendar_);
    const bool thisMonth = today.year == year_ && today.month == month_;
    // Rows count from 0, so the 15th is row 14. A month other than the current one opens at row 0,
    // its first day.
    const int row = thisMonth ? today.day.value_or(1) - 1 : 0;
    const int rows = tableView_->numberOfRowsInSection(0);
    // Also stops an empty table, where row 0 is already past the end and rows - 1 would be no row
    // at all.
    if (row >= rows)
        return;
    // The row positions and the table's height read below are only right after pending layout has
    // been done, the outer view first because it sets the table's frame.
    view()->layoutIfNeeded();
    tableView_->layoutIfNeeded();
    // Late in the month the rows from today on are less than a screenful: room under the
    // last row lets today's row still open at the top, whole.
    const double top = tableView_->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).top();
    const double end = tableView_->rectForRowAtIndexPath(IndexPath::forRow(rows - 1, 0)).bottom();
    // With a table 500 high, today's row starting at 1200 and the last row ending at 1500, 300 is
    // filled and 200 of room is needed. When the rows fill the table the result is 0. Rounding up
    // keeps the room from falling a fraction short.
    const int room = int(std::ceil(std::max(0.0, tableView_->bounds().height() - (end - top))));
    // The reload makes the table take the footer's new height, and is skipped when nothing
    // changed. The footer lies below the rows, so top still holds afterwards.
    if (bottomRoom_->minimumHeight() != room) {
        bottomRoom_->setMinimumHeight(room);
        tableView_->reloadData();
    }
    tableView_->scrollArea()->verticalScrollBar()->setValue(int(top));
}

void ListCalendarViewController::segmentedControlClicked(QObject* sender)
{
    const auto* stepper = qobject_cast<MonthStepper*>(sender);
    // Only the previous segment goes back; any other segment, or a sender that is not a
    // MonthStepper, goes forward.
    if (stepper && stepper->selectedSegmentIndex() == MonthStepper::kPreviousSegment) {
        // The year is worked out first, while month_ still holds the old month: going back from
        // January 2024, the step to 2023 depends on seeing month 1. Swapping the two lines would
        // break the turn of the year, here and in the forward branch.
        year_ = int(QFCalendarUtil::prevYearAtYear(year_, month_));
        month_ = int(QFCalendarUtil::prevMonthAtYear(year_, month_));
    } else {
        year_ = int(QFCalendarUtil::nextYearAtYear(year_, month_));
        month_ = int(QFCalendarUtil::nextMonthAtYear(year_, month_));
    }
    updateTitle();
    tableView_->reloadData();
    // Must follow the reload, since it measures the rows of the new month.
    scrollToToday();
}

int ListCalendarViewController::tableViewNumberOfRowsInSection(TableView&, int)
{
    return int(QFCalendarUtil::daysCountAtYear(year_, month_, calendar_));
}

TableViewCell* ListCalendarViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath)
{
    // The cast holds because loadView() registers only ListCalendarTableViewCell under this
    // identifier. A reused cell still carries another day's content, so each text and colour below
    // is set for every row, with empty strings where there is no note or shift.
    auto* cell = static_cast<ListCalendarTableViewCell*>(
        tableView.dequeueReusableCellWithIdentifier(ListCalendarTableViewCell::kReuseIdentifier));
    const int day = indexPath.row + 1;
    const Date date = QFCalendarUtil::dateWithYear(year_, month_, day, calendar_);
    cell->dayLabel()->setText(QString::number(day));
    cell->weekDayLabel()->setText(
        DateUtil::weekdaySymbolList(WeekdaySymbolStyle::Short).value(DateUtil::weekdayIndex(date)));

    // A holiday's red wins over the weekday's own colour.
    QColor dayColor = dataController_->isHolidayAtYear(year_, month_, day) ? SystemColor::systemRed()
                                                                           : StyleManager::weekdayColorWith(date);
    QColor textColor = SystemColor::label();
    QColor background = SystemColor::systemBackground();

    KVNEvent* note = dataController_->noteEventWithUser(user(), year_, month_, day);
    cell->setEmojiText(note ? note->emojiIcons() : QString());
    cell->setNoteText(note ? note->note() : QString());
    // A note without a colour of its own leaves the system background and label colour in place.
    if (note && !note->color().isEmpty()) {
        background = UIColorUtil::colorWithHex(note->color());
        textColor = Qt::black;
    }

    // On a note's colour a plain weekday takes the note's black text, readable in dark mode
    // too; Sundays, Saturdays and holidays keep their colour.
    if (dayColor == SystemColor::label())
        dayColor = textColor;
    QColor shiftColor = textColor;
    KVNEvent* shift = dataController_->shiftEventWithUser(user(), year_, month_, day);
    KVNShiftPattern* pattern = shift ? shift->shiftPattern() : nullptr;
    cell->setShiftName(pattern ? pattern->name() : QString());
    // Needs the final background, so it comes after the note's colour has been applied: the
    // pattern's font colour is adjusted to be readable on it.
    if (pattern)
        shiftColor = ReadableColor::textColor(pattern->fontColor(), background);

    // QLabel draws its plain text in the WindowText role. The palette is copied, changed and set
    // back, so the label's other roles stay as they were.
    const auto colour = [](QLabel* label, const QColor& color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    colour(cell->dayLabel(), dayColor);
    colour(cell->weekDayLabel(), dayColor);
    colour(cell->shiftLabel(), shiftColor);
    colour(cell->emojiLabel(), textColor);
    colour(cell->noteLabel(), textColor);
    cell->applyBackgroundColor(background);
    return cell;
}

double ListCalendarViewController::tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Has to use the same note text as the cell for this row, or the row's height and its content
    // drift apart.
    KVNEvent* note = dataController_->noteEventWithUser(user(), year_, month_, indexPath.row + 1);
    return ListCalendarTableViewCell::heightForNote(note ? note->note() : QString(), tableView.bounds().width());
}

void ListCalendarViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // showNoteEdit() reads the day from here, so it is stored before the call.
    selectedIndexPath_ = indexPath;
    tableView.deselectRowAtIndexPath(indexPath, true);
    showNoteEdit();
}

void ListCalendarViewController::showNoteEdit()
{
    Window* window = Window::keyWindow();
    // The editor is shown from the key window's root controller, not from this one; without a
    // window or a root the tap does nothing.
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    const int day = selectedIndexPath_.value_or(IndexPath()).row + 1;
    NoteEditViewController::show(NoteEditViewController::viewController(), root, user(), year_, month_, day);
}

void ListCalendarViewController::noteUpdated()
{
    tableView_->reloadData();
    if (ADUtil::shouldShowAd())
        showBannerAd();
}

void ListCalendarViewController::showBannerAd()
{
    // A banner already in place only gets a fresh request; the container's height and the banner's
    // size stay.
    if (adView_) {
        adView_->loadRequest(ADUtil::createAdRequest());
        return;
    }
    // The banner's size follows from the view's width, so the width must be settled first. The
    // container then gets its height before the banner is placed in it.
    view()->layoutIfNeeded();
    const AdSize size = AdSize::currentOrientationAnchoredAdaptiveBanner(ADUtil::getViewWidthWithView(view()));
    setAdContainerViewHeight(size.height);
    adView_ = BannerPlacement::placeInContainer(*adContainerView_, size, *this, ADUtil::bannerListAdID(), nullptr);
}

void ListCalendarViewController::hideBannerAd()
{
    if (adView_) {
        // Detached before destruction, so the banner cannot call a delegate on its way out.
        adView_->setDelegate(nullptr);
        adView_.reset();
    }
    // Runs even without a banner, and gives the list the full height back.
    setAdContainerViewHeight(0);
}

void ListCalendarViewController::setAdContainerViewHeight(double height)
{
    adContainerViewHeight_ = height;
    // The cast relies on loadView() having installed a ListCalendarView as this controller's view.
    static_cast<ListCalendarView*>(view())->setAdContainerHeight(height);
}

/*
 * Runs the statistics screen for one period at a time. Each change of period, by an arrow or by a
 * newly picked closing day, goes through showPeriod(), which stores the period, loads its
 * summaries, and refreshes the title, the button text and the table. The table then asks this
 * controller for three sections of one row each; the two chart rows share the loaded summaries,
 * while the summary row fetches the period's entries itself. The closing day lives in the user
 * settings and is also the index into the picker's titles. Sharing sends a picture of the table
 * with the period's title.
 */
#include "Korvane/calendarviews/DashboardViewController.h"

#include "Korvane/calendarviews/DashboardBarChartCell.h"
#include "Korvane/calendarviews/DashboardPieChartCell.h"
#include "Korvane/calendarviews/DashboardSummaryCell.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/statistics/DashBoardRepository.h"
#include "Korvane/editing/SelectValueViewController.h"
#include "Korvane/services/AppLinks.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/services/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableSnapshot.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <mutex>

namespace {
constexpr double kButtonWidth = 44;
constexpr int kArrowPixels = 30;
constexpr double kSettingsMargin = 8;
constexpr int kTitlePixels = 17;

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// The stored closing day, where 0 stands for none, matching the first entry of endDayTitles_.
int cutOffSetting()
{
    return int(UserDefaultsRepository::shared().cutOffDate());
}

QString shortDate(Date date)
{
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatter::Style::Short);
    formatter.setTimeStyle(DateFormatter::Style::None);
    return formatter.stringFromDate(date);
}

// The period's title between its two arrows on top, the table under it.
class DashboardView : public View {
public:
    DashboardView()
        : header_(new View(this)),
          label_(new QLabel(header_)),
          prev_(new QToolButton(header_)),
          next_(new QToolButton(header_)),
          settings_(new QToolButton(header_)),
          table_(new TableView)
    {
        // Made without a parent in the initialiser list, the table is attached here so that it
        // shows inside this view and is deleted with it.
        table_->setParent(this);
        label_->setAlignment(Qt::AlignCenter);
        QFont font = label_->font();
        font.setPixelSize(kTitlePixels);
        font.setBold(true);
        label_->setFont(font);
        // Chevrons as text: the style's arrows are a few pixels in the palette's colour.
        prev_->setText(QStringLiteral("‹"));
        next_->setText(QStringLiteral("›"));
        for (QToolButton* button : {prev_, next_, settings_})
            button->setAutoRaise(true);
    }
    View* header() const { return header_; }
    QLabel* label() const { return label_; }
    QToolButton* prev() const { return prev_; }
    QToolButton* next() const { return next_; }
    QToolButton* settings() const { return settings_; }
    TableView* table() const { return table_; }

protected:
    // Stacks the period line, the settings line and the table. In a view of 390 by 700 the header
    // takes 44 + 32 = 76, the title lies between the arrows with 390 - 88 = 302, and the table
    // gets the remaining 624. The lower bounds of 0 keep a view that is still tiny from producing
    // negative sizes.
    void layoutSubviews() override
    {
        const QRectF all = bounds();
        const double line = DashboardViewController::kPeriodLineHeight;
        const double height = line + DashboardViewController::kSettingsLineHeight;
        header_->setFrame(QRectF(0, 0, all.width(), height));
        prev_->setGeometry(QRectF(0, 0, kButtonWidth, line).toRect());
        next_->setGeometry(QRectF(all.width() - kButtonWidth, 0, kButtonWidth, line).toRect());
        label_->setGeometry(QRectF(kButtonWidth, 0, std::max(0.0, all.width() - 2 * kButtonWidth), line).toRect());
        // The button is as wide as its text plus a margin on both sides, but never wider than the
        // view, so its left edge stays at 0 or more.
        const double settingsWidth = std::min(all.width(), settings_->sizeHint().width() + 2 * kSettingsMargin);
        settings_->setGeometry(
            QRectF(all.width() - settingsWidth, line, settingsWidth, DashboardViewController::kSettingsLineHeight)
                .toRect());
        table_->setFrame(QRectF(0, height, all.width(), std::max(0.0, all.height() - height)));
    }

private:
    // Must stay declared before the label and the buttons: members are initialised in declaration
    // order, and those take header_ as their parent.
    View* header_;
    QLabel* label_;
    QToolButton* prev_;
    QToolButton* next_;
    QToolButton* settings_;
    TableView* table_;
};
} // namespace

// period_ is computed from today_, so today_ has to stay declared before it in the class.
DashboardViewController::DashboardViewController()
    : today_(QFCalendarUtil::justDateWithDate(Date::now())),
      period_(CutOffPeriod::containing(today_, cutOffSetting())),
      repository_(std::make_unique<DashBoardRepository>())
{
}

DashboardViewController::~DashboardViewController() = default;

void DashboardViewController::registerScene()
{
    static std::once_flag once;
    // Repeated calls are harmless, as the body runs once per process. The picker registers its own
    // scene first because the second segue leads to it.
    std::call_once(once, [] {
        SelectValueViewController::registerScene();
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<DashboardViewController>(); });
        board.registerSegue(KVNSegueDashboard, kSceneIdentifier, Storyboard::SegueKind::Push);
        board.registerSegue(ToSelectCutOffDate, SelectValueViewController::kSceneIdentifier,
                            Storyboard::SegueKind::Push);
    });
}

std::unique_ptr<DashboardViewController> DashboardViewController::viewController()
{
    // The scene has to be registered before the storyboard can instantiate it by identifier.
    registerScene();
    return mainStoryboard().instantiateViewController<DashboardViewController>(kSceneIdentifier);
}

// Builds the view and keeps pointers to its controls. They are QPointers, so they turn null when
// the view is destroyed. The identifiers registered here are the ones
// tableViewCellForRowAtIndexPath() dequeues by, and its casts rely on each identifier making its
// own cell class.
void DashboardViewController::loadView()
{
    auto* layout = new DashboardView;
    monthLabel_ = layout->label();
    prevMonthButton_ = layout->prev();
    nextMonthButton_ = layout->next();
    settingsButton_ = layout->settings();
    tableView_ = layout->table();
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->registerCellForReuseIdentifier(DashboardSummaryCell::kReuseIdentifier,
                                               [] { return std::make_unique<DashboardSummaryCell>(); });
    tableView_->registerCellForReuseIdentifier(DashboardPieChartCell::kReuseIdentifier,
                                               [] { return std::make_unique<DashboardPieChartCell>(); });
    tableView_->registerCellForReuseIdentifier(DashboardBarChartCell::kReuseIdentifier,
                                               [] { return std::make_unique<DashboardBarChartCell>(); });
    connect(prevMonthButton_, &QToolButton::clicked, this, [this] { prevMonthButtonTapped(); });
    connect(nextMonthButton_, &QToolButton::clicked, this, [this] { nextMonthButtonTapped(); });
    connect(settingsButton_, &QToolButton::clicked, this, [this] { settingsButtonTapped(); });
    setView(layout);
}

void DashboardViewController::viewDidLoad()
{
    KVNViewController::viewDidLoad();
    // Index and closing day coincide: "None" sits at 0 and "15" at 15. showPeriod() and the picker
    // both rely on this, so nothing may be inserted before the numbers. The list must also be
    // filled before showPeriod() runs below.
    endDayTitles_ = QStringList{ViewControllerConveniences::localized("None")};
    for (int day = 1; day <= CutOffPeriod::kLastCutOff; ++day)
        endDayTitles_ << QString::number(day);
    setTitle(ViewControllerConveniences::localized("Dashboard"));
    navigationItem().setRightBarButtonItem(
        BarButtonItem::withImage(QStringLiteral("ic_action"), BarButtonItem::Style::Plain,
                                 [this](BarButtonItem&) { actionBarButtonItemTapped(); }));
    const QString tinted = QStringLiteral("color: %1;").arg(SystemColor::tint().name());
    settingsButton_->setStyleSheet(tinted);
    // setStyleSheet() replaces the whole sheet, so the tint is repeated with the arrow size.
    for (QToolButton* arrow : {prevMonthButton_, nextMonthButton_})
        arrow->setStyleSheet(tinted + QStringLiteral(" font-size: %1px;").arg(kArrowPixels));

    monthLabel_->setPalette(QPalette(SystemColor::label(), SystemColor::secondarySystemBackground()));
    view()->setBackgroundColor(SystemColor::secondarySystemBackground);
    tableView_->setBackgroundColor(SystemColor::secondarySystemBackground);
    // The cast holds because loadView() installs a DashboardView as this controller's view.
    static_cast<DashboardView*>(view())->header()->setBackgroundColor(SystemColor::secondarySystemBackground);
    showPeriod(period_);
}

// A calendar month is named by its month; another period is written as its first and last day. The
// last day comes from lastDay(), not from to(), which the range queries take.
QString DashboardViewController::periodTitle() const
{
    if (period_.isCalendarMonth())
        return ViewControllerConveniences::monthTitle(period_.from());
    return shortDate(period_.from()) + QStringLiteral(" - ") + shortDate(period_.lastDay());
}

void DashboardViewController::showPeriod(const CutOffPeriod& period)
{
    // Comes first because loadSummaries(), periodTitle() and the cells all read period_ and not
    // the argument.
    period_ = period;
    loadSummaries();
    monthLabel_->setText(periodTitle());
    // value() gives an empty string for an index outside the list, so an unexpected closing day
    // leaves the text after the colon blank.
    settingsButton_->setText(ViewControllerConveniences::localized("CutOffDate") + QStringLiteral(": ")
                             + endDayTitles_.value(period_.cutOff()));
    // The settings button is sized by its text, which has just changed, so the view must be laid
    // out again.
    view()->setNeedsLayout();
    // An unplaced table fills at its first layout, at the screen's width: filling it now
    // as well would make every row twice, once at a width nobody sees.
    if (tableView_->frame().isValid())
        tableView_->reloadData();
}

// Caches the summaries for both chart rows; it must run before the table reloads. The choice
// between month and date range has to match periodEntries(), or the summary row and the charts
// would cover different days.
void DashboardViewController::loadSummaries()
{
    shiftSummaryList_ = period_.isCalendarMonth()
        ? repository_->shiftSummaries(period_.closingYear(), period_.closingMonth())
        : repository_->shiftSummaries(period_.from(), period_.to());
}

// Queried anew each time the summary row is built, unlike the cached summaries.
QList<KVNEvent*> DashboardViewController::periodEntries() const
{
    KVNDataController& data = repository_->dataController();
    KVNUser* owner = repository_->defaultUser();
    return period_.isCalendarMonth() ? data.shiftEventsWithUser(owner, period_.closingYear(), period_.closingMonth())
                                     : data.shiftEventsWithUser(owner, period_.from(), period_.to());
}

void DashboardViewController::prevMonthButtonTapped()
{
    stepPeriod(-1);
}

void DashboardViewController::nextMonthButtonTapped()
{
    stepPeriod(1);
}

void DashboardViewController::stepPeriod(int months)
{
    // Only the sign of months picks the direction, and the period moves by one whatever the size.
    // Callers therefore pass 1 or -1, which keeps monthSteps_ equal to the net number of periods
    // stepped.
    monthSteps_ += months;
    showPeriod(months > 0 ? period_.next() : period_.previous());
}

Date DashboardViewController::currentDay() const
{
    // Counts from today_ each time and not from the last result, so one step forward and one back,
    // a sum of 0, lead to today again. The clamp pulls a day that falls outside the shown period
    // to its nearest end.
    return std::clamp(DateUtil::adding(today_, {.month = monthSteps_}), period_.from(), period_.lastDay());
}

void DashboardViewController::settingsButtonTapped()
{
    // The picker is filled in prepareForSegue().
    performSegueWithIdentifier(ToSelectCutOffDate);
}

void DashboardViewController::actionBarButtonItemTapped()
{
    const QImage image = TableSnapshot::imageOfWholeTable(*tableView_);
    // Without a picture there is nothing to share, so the user gets an error alert and the sheet
    // is not opened.
    if (image.isNull()) {
        auto alert = AlertController::alertControllerWithTitle(ViewControllerConveniences::localized("Error"), {},
                                                               AlertController::Style::Alert);
        alert->addAction({ViewControllerConveniences::localized("OK"), AlertController::Action::Style::Cancel, [] {}});
        presentViewController(std::move(alert), true);
        return;
    }
    const QString marker = ViewControllerConveniences::localized("MadeByKorvane").arg(AppLinks::productWebPage());
    // Both values go into one arg() call, which replaces the places in a single pass, so a percent
    // sign inside the title or marker is not taken for a placeholder.
    const QString text = ViewControllerConveniences::localized("ShareDashboardText").arg(periodTitle(), marker);
    auto sheet = std::make_unique<ActivityViewController>(std::vector<ActivityViewController::Item>{text, image});
    // The handler may run after this screen is gone; the QPointer is then null and no confirmation
    // is shown.
    sheet->setCompletionWithItemsHandler(
        [screen = QPointer<DashboardViewController>(this)](const QString&, bool completed) {
            // A cancelled sheet saved nothing: only a completed share is confirmed.
            if (completed && screen)
                screen->showSavedAlert();
        });
    presentViewController(std::move(sheet), true);
}

void DashboardViewController::showSavedAlert()
{
    auto alert = AlertController::alertControllerWithTitle(ViewControllerConveniences::localized("ImagedSaved"), {},
                                                           AlertController::Style::Alert);
    // Taken before the move below, after which alert is empty. It does not own the alert.
    QPointer<AlertController> shown(alert.get());
    // The alert has no button, so it is dismissed by a timer. The timer is started from the
    // presentation's completion callback, so the half second is not counted from the call itself.
    presentViewController(std::move(alert), true, [shown] {
        DispatchQueue::main().after(kSavedAlertSeconds, shown, [shown] { shown->dismissViewControllerAnimated(true); });
    });
}

void DashboardViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    KVNViewController::prepareForSegue(segue, sender);
    if (segue.identifier() != ToSelectCutOffDate)
        return;
    // The cast yields null for a destination of another class, and the picker setup is then
    // skipped.
    auto* picker = qobject_cast<SelectValueViewController*>(segue.destinationViewController());
    if (!picker)
        return;
    picker->setTitle(ViewControllerConveniences::localized("CutOffDate"));
    picker->setTitles(endDayTitles_);
    picker->setPropertyName(QStringLiteral("cutOffDate"));
    picker->setDelegate(this);
    // The closing day serves directly as the index, since the titles start with "None" at 0.
    picker->setSelectedIndex(quint64(period_.cutOff()));
}

// Takes the picked row as the closing day, so row 0 removes it and row 15 sets the 15th. The
// setting is stored first because cutOffSetting() reads it back below.
void DashboardViewController::selectedAt(quint64 index)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    settings.setCutOffDate(qint64(index));
    settings.save();
    // currentDay() is evaluated while period_ is still the old period. A user who has stepped to
    // another month therefore gets the new kind of period around that month, not around today.
    showPeriod(CutOffPeriod::containing(currentDay(), cutOffSetting()));
}

int DashboardViewController::numberOfSectionsInTableView(TableView&)
{
    return SectionCount;
}

int DashboardViewController::tableViewNumberOfRowsInSection(TableView&, int)
{
    return 1;
}

QString DashboardViewController::tableViewTitleForHeaderInSection(TableView&, int section)
{
    // Ordered as the Section enum, whose values index this array; a new section needs its title at
    // the same position. Sections out of range get an empty title.
    static const char* const titles[] = {"Summary", "WorkDay", "WorkTime"};
    return section >= 0 && section < SectionCount ? ViewControllerConveniences::localized(titles[section]) : QString();
}

double DashboardViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return indexPath.section == SummarySection ? kSummaryRowHeight : kChartRowHeight;
}

// Each section has one row, so the section alone picks the cell. The cell is configured on each
// request, which replaces whatever a reused one showed before.
TableViewCell* DashboardViewController::tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    switch (indexPath.section) {
    case SummarySection: {
        auto* cell = static_cast<DashboardSummaryCell*>(
            tableView.dequeueReusableCellWithIdentifier(DashboardSummaryCell::kReuseIdentifier));
        // Fetches the entries here, so this row needs nothing from shiftSummaryList_.
        cell->configure(period_, periodEntries());
        return cell;
    }
    case PieChartSection: {
        auto* cell = static_cast<DashboardPieChartCell*>(
            tableView.dequeueReusableCellWithIdentifier(DashboardPieChartCell::kReuseIdentifier));
        cell->configure(shiftSummaryList_);
        return cell;
    }
    // Stands for BarChartSection, the last one that numberOfSectionsInTableView() announces.
    default: {
        auto* cell = static_cast<DashboardBarChartCell*>(
            tableView.dequeueReusableCellWithIdentifier(DashboardBarChartCell::kReuseIdentifier));
        cell->configure(shiftSummaryList_);
        return cell;
    }
    }
}

/*
 * Shows one month as a table with a person per row and a day per column, made of three scrolling
 * views kept in step: the day header, the name list and the grid. reload is the centre: it fetches
 * the users, empties the shift cache, sets the layout counts and has the views ask again for their
 * cells. It runs on each appearance, after a calendar notification, on a change of month and after
 * a name was edited. Taps store what was chosen and perform a segue, and prepareForSegue hands the
 * month, day and person to the next screen.
 */
#include "Korvane/calendarviews/ShiftTableViewController.h"

#include "Korvane/calendarviews/ShareShiftViewController.h"
#include "Korvane/calendarviews/ShiftTableCell.h"
#include "Korvane/calendarviews/ShiftTableDateCell.h"
#include "Korvane/calendarviews/ShiftTableNameCell.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/shell/RotateNavigationController.h"
#include "Korvane/shell/StyleManager.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/SystemColor.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <mutex>

namespace {
constexpr double kSide = ShiftTableCollectionViewLayout::kItemSide;

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// Changes one role in a copy of the label's palette, so its other colours stay as they are; QLabel
// draws plain text with WindowText.
void setTextColour(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The add button in the corner, the days along the top, the names down the left, the grid
// in the rest and the toolbar at the foot.
class ShiftTableView : public View {
public:
    ShiftTableView()
        : add_(new RaisedButton(this)),
          dates_(new CollectionView(this)),
          grid_(new CollectionView(this)),
          names_(new TableView),
          toolbar_(new Toolbar(this))
    {
        // Parented by hand, as the table is built without a parent; from then on it is a child of
        // this view like the others.
        names_->setParent(this);
        // The corner is narrower than the button's usual padding allows: a slimmer margin
        // keeps the title clear of the face's edges at a size that still reads.
        add_->setContentEdgeInsets(QMargins(8, 4, 8, 4));
        add_->setUppercaseTitle(false);
    }
    RaisedButton* add() const { return add_; }
    CollectionView* dates() const { return dates_; }
    CollectionView* grid() const { return grid_; }
    TableView* names() const { return names_; }
    Toolbar* toolbar() const { return toolbar_; }

protected:
    void layoutSubviews() override
    {
        // The header and the grid share left edge and width, the names and the grid share top and
        // height. Equal scroll offsets therefore show matching columns and rows. The limits at 0
        // keep a very small view from producing negative sizes.
        const QRectF all = bounds();
        const double left = ShiftTableViewController::kNameColumnWidth;
        const double bottom = all.height() - Toolbar::kHeight;
        add_->setGeometry(QRectF(0, 0, left, kSide).toRect());
        dates_->setFrame(QRectF(left, 0, std::max(0.0, all.width() - left), kSide));
        names_->setFrame(QRectF(0, kSide, left, std::max(0.0, bottom - kSide)));
        grid_->setFrame(QRectF(left, kSide, std::max(0.0, all.width() - left), std::max(0.0, bottom - kSide)));
        toolbar_->setFrame(QRectF(0, bottom, all.width(), Toolbar::kHeight));
    }

private:
    RaisedButton* add_;
    CollectionView* dates_;
    CollectionView* grid_;
    TableView* names_;
    Toolbar* toolbar_;
};
} // namespace

ShiftTableViewController::ShiftTableViewController()
    : showDate_(Date::now()), dataController_(KVNDataController::dataController())
{
}

ShiftTableViewController::~ShiftTableViewController()
{
    // The notification handler captures this screen, so it is removed before anything else is
    // taken apart.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The views outlive this part of the screen: they must not reach its layouts or
    // handlers while they go.
    for (CollectionView* view : {dateCollectionView_.data(), mainCollectionView_.data()}) {
        if (!view)
            continue;
        // Drops the scroll connections whose receiver is this screen; other listeners of the bar
        // keep theirs.
        view->scrollArea()->horizontalScrollBar()->disconnect(this);
        view->scrollArea()->verticalScrollBar()->disconnect(this);
        view->setDataSource(nullptr);
        view->setDelegate(nullptr);
        view->setCollectionViewLayout(nullptr);
    }
    if (nameTableView_)
        nameTableView_->scrollArea()->verticalScrollBar()->disconnect(this);
}

void ShiftTableViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The two screens opened from here are registered along with this one, since
        // performSegueWithIdentifier uses their segues by name.
        ShiftInputViewController::registerScene();
        ShareShiftViewController::registerScene();
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<ShiftTableViewController>(); });
        // Presented over whatever opened it, so its close button has somewhere to return to;
        // the one screen that may turn to landscape, where more days fit.
        board.registerScene(kNavigationSceneIdentifier, [] {
            return std::make_unique<RotateNavigationController>(std::make_unique<ShiftTableViewController>());
        });
        board.registerSegue(KVNSegueShiftTable, kNavigationSceneIdentifier, Storyboard::SegueKind::Modal);
    });
}

std::unique_ptr<ShiftTableViewController> ShiftTableViewController::viewController()
{
    // The scene has to be known to the storyboard before it can be instantiated, and repeated
    // calls cost nothing more than the once check.
    registerScene();
    return mainStoryboard().instantiateViewController<ShiftTableViewController>(kSceneIdentifier);
}

void ShiftTableViewController::loadView()
{
    auto* layout = new ShiftTableView;
    dateCollectionView_ = layout->dates();
    mainCollectionView_ = layout->grid();
    nameTableView_ = layout->names();
    userAddButton_ = layout->add();
    toolbar_ = layout->toolbar();
    dateCollectionView_->registerCellForReuseIdentifier(ShiftTableDateCell::kReuseIdentifier,
                                                        [] { return std::make_unique<ShiftTableDateCell>(); });
    mainCollectionView_->registerCellForReuseIdentifier(ShiftTableCell::kReuseIdentifier,
                                                        [] { return std::make_unique<ShiftTableCell>(); });
    nameTableView_->registerCellForReuseIdentifier(ShiftTableNameCell::kReuseIdentifier,
                                                   [] { return std::make_unique<ShiftTableNameCell>(); });
    for (CollectionView* view : {dateCollectionView_.data(), mainCollectionView_.data()}) {
        view->setDataSource(this);
        view->setDelegate(this);
    }
    // Each collection view has a layout of its own because the header has a single row. The
    // layouts are members of this screen and the views get only their addresses, which is why the
    // destructor takes them back.
    dateCollectionView_->setCollectionViewLayout(&dateRowLayout_);
    mainCollectionView_->setCollectionViewLayout(&collectionViewLayout_);
    nameTableView_->setDataSource(this);
    nameTableView_->setDelegate(this);
    // Same height as a grid cell, so that row 3 starts at 135 in both the names and the grid.
    nameTableView_->setRowHeight(kSide);
    // Only the display is switched off: the bar still carries the offset that namesScrolled reads
    // and gridScrolled sets.
    nameTableView_->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setView(layout);
}

void ShiftTableViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, KVNNotificationUpdateCalendar,
                                                    [this](const Notification&) { reload(); });
    userAddButton_->setTitle(ViewControllerConveniences::localized("AddNewUser"), ControlState::Normal);
    connect(userAddButton_, &RaisedButton::clicked, this, [this] { userAddButtonTapped(); });
    for (View* part : {static_cast<View*>(dateCollectionView_.data()), static_cast<View*>(mainCollectionView_.data()),
                       static_cast<View*>(nameTableView_.data())})
        part->setBackgroundColor(SystemColor::secondarySystemBackground);
    view()->setBackgroundColor(SystemColor::secondarySystemBackground);

    // The screen's members own these three buttons and the toolbar receives plain pointers, so the
    // buttons must live as long as the toolbar shows them.
    prevMonthBarButton_ = BarButtonItem::withTitle(QStringLiteral("‹"), BarButtonItem::Style::Plain,
                                                   [this](BarButtonItem&) { prevMonthButtonTapped(); });
    nextMonthBarButton_ = BarButtonItem::withTitle(QStringLiteral("›"), BarButtonItem::Style::Plain,
                                                   [this](BarButtonItem&) { nextMonthButtonTapped(); });
    shareBarButton_ = BarButtonItem::withTitle(ViewControllerConveniences::localized("SendToShiftTable"),
                                               BarButtonItem::Style::Plain,
                                               [this](BarButtonItem&) { shareButtonTapped(); });
    toolbar_->setItems({prevMonthBarButton_.get(), nextMonthBarButton_.get(), shareBarButton_.get()});
    navigationItem().setLeftBarButtonItem(
        BarButtonItem::withImage(QStringLiteral("ic_close"), BarButtonItem::Style::Plain,
                                 [this](BarButtonItem&) { ViewControllerConveniences::kvn_closeButtonTapped(*this); }));
    // Needs the views' scroll bars, which exist since loadView.
    followScrolling();
}

void ShiftTableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Refreshing on each appearance picks up shifts entered on a screen that was open over this
    // one.
    reload();
}

void ShiftTableViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The title is empty while the screen is away; reload sets the month again on the next
    // appearance.
    setTitle({});
}

// Takes the year as well as the month, since February has 29 days in 2024 and 28 in 2025. The cell
// counts, both layouts and the shift query use this one number, so they agree on the last column.
int ShiftTableViewController::daysOfShownMonth() const
{
    return DateUtil::daysInMonth(DateUtil::year(showDate_), DateUtil::month(showDate_));
}

void ShiftTableViewController::reload()
{
    // The order matters: the data source methods answer from users_ and rowShifts_, and the
    // layouts need the new counts, so all of these are set before the first reloadData.
    users_ = KVNDataController::dataController()->allUsers();
    // One empty slot for each user. This discards shifts of an earlier month or state and keeps
    // section numbers valid as indexes into the cache.
    rowShifts_.assign(size_t(users_.size()), std::nullopt);
    setTitle(ViewControllerConveniences::monthTitle(showDate_));
    collectionViewLayout_.setDayCount(daysOfShownMonth());
    collectionViewLayout_.setUserCount(int(users_.size()));
    dateRowLayout_.setDayCount(daysOfShownMonth());
    dateRowLayout_.setUserCount(1);
    nameTableView_->reloadData();
    mainCollectionView_->reloadData();
    dateCollectionView_->reloadData();
    // Bound to the screen: a screen gone by then scrolls nothing.
    DispatchQueue::main().after(kScrollToTodayDelaySeconds, this, [this] { scrollToToday(); });
}

void ShiftTableViewController::scrollToToday()
{
    const Date now = Date::now();
    // The year is compared too, or the same month of another year would count as the current one.
    const bool shownMonth = DateUtil::year(now) == DateUtil::year(showDate_)
        && DateUtil::month(now) == DateUtil::month(showDate_);
    // Items count from 0, so on the 17th the target is item 16, whose left edge is at 720. Another
    // month starts at its first day.
    const IndexPath target = IndexPath::forItem(shownMonth ? DateUtil::day(now) - 1 : 0, 0);
    // Both views are scrolled explicitly, because the follow handlers ignore movements that don't
    // come from the user.
    dateCollectionView_->scrollToItemAtIndexPath(target, CollectionView::ScrollPosition::Left, true);
    mainCollectionView_->scrollToItemAtIndexPath(target, CollectionView::ScrollPosition::Left, true);
}

// The offsets follow the user only: an offset set here, or the scroll to today, is never
// echoed back.
void ShiftTableViewController::followScrolling()
{
    QScrollArea* grid = mainCollectionView_->scrollArea();
    for (QScrollBar* bar : {grid->horizontalScrollBar(), grid->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { gridScrolled(); });
    connect(dateCollectionView_->scrollArea()->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { headerScrolled(); });
    connect(nameTableView_->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { namesScrolled(); });
}

void ShiftTableViewController::gridScrolled()
{
    // Without this test the views would answer each other. When the user drags the grid, setting
    // the header's bar fires headerScrolled, which returns here in its own version of the test
    // because the header itself isn't being moved.
    if (!mainCollectionView_->isDragging() && !mainCollectionView_->isDecelerating())
        return;
    const QPoint offset = mainCollectionView_->contentOffset();
    // The header takes over the horizontal part and the names the vertical part; the grid is the
    // one view that moves in both directions.
    dateCollectionView_->scrollArea()->horizontalScrollBar()->setValue(offset.x());
    nameTableView_->scrollArea()->verticalScrollBar()->setValue(offset.y());
}

void ShiftTableViewController::headerScrolled()
{
    if (!dateCollectionView_->isDragging() && !dateCollectionView_->isDecelerating())
        return;
    mainCollectionView_->scrollArea()->horizontalScrollBar()->setValue(dateCollectionView_->contentOffset().x());
}

void ShiftTableViewController::namesScrolled()
{
    if (!nameTableView_->isDragging() && !nameTableView_->isDecelerating())
        return;
    // The reverse of the vertical half of gridScrolled, so dragging the names moves the grid's
    // rows along.
    mainCollectionView_->scrollArea()->verticalScrollBar()->setValue(
        nameTableView_->scrollArea()->verticalScrollBar()->value());
}

int ShiftTableViewController::numberOfSectionsInCollectionView(CollectionView& collectionView)
{
    // A section is a person in the grid, in the order of users_; the header has one section for
    // its row of days.
    if (&collectionView == mainCollectionView_)
        return int(users_.size());
    return &collectionView == dateCollectionView_ ? 1 : 0;
}

int ShiftTableViewController::collectionViewNumberOfItemsInSection(CollectionView&, int)
{
    // Every section has the full month, with or without shifts, so an item number means the same
    // day in the header and in each row.
    return daysOfShownMonth();
}

CollectionViewCell* ShiftTableViewController::collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                   const IndexPath& indexPath)
{
    return &collectionView == mainCollectionView_ ? gridCell(indexPath) : dateCell(indexPath);
}

CollectionViewCell* ShiftTableViewController::gridCell(const IndexPath& indexPath)
{
    auto* cell = static_cast<ShiftTableCell*>(
        mainCollectionView_->dequeueReusableCellWithReuseIdentifier(ShiftTableCell::kReuseIdentifier, indexPath));
    const QHash<int, ShownShift>& row = rowShifts(indexPath.section);
    // The cache is keyed by day of the month, so item 0 looks up day 1.
    if (const auto shift = row.constFind(indexPath.item() + 1); shift != row.cend())
        cell->setShiftName(shift->name,
                           ReadableColor::textColor(shift->color, SystemColor::secondarySystemBackground()));
    else
        cell->setShiftName({}, {});
    return cell;
}

// A cell at a time, a scrolled frame's new cells cost a query each, and as much again for
// working out the shown month's year and month.
const QHash<int, ShiftTableViewController::ShownShift>& ShiftTableViewController::rowShifts(int section)
{
    // The slot tells "not asked yet" from "asked and empty". at() throws on a section beyond the
    // users of the last reload instead of reading past the end.
    std::optional<QHash<int, ShownShift>>& row = rowShifts_.at(size_t(section));
    if (row)
        return *row;
    // Filled before the query, so a person without shifts also counts as loaded and isn't queried
    // again for each blank cell.
    row.emplace();
    // One query covers the row from day 1 to the last day of the month; later cells of the same
    // person are answered from the cache until reload empties it.
    const QHash<int, KVNEvent*> shifts = dataController_->eventsByDayWithUser(
        users_.value(section), KVNEvent::EventTypeShift, DateUtil::year(showDate_), DateUtil::month(showDate_), 1,
        daysOfShownMonth());
    for (auto shift = shifts.cbegin(); shift != shifts.cend(); ++shift) {
        // A shift event without a pattern has no name or colour to show, so it is left out and its
        // day stays blank.
        if (KVNShiftPattern* pattern = shift.value()->shiftPattern())
            row->insert(shift.key(), {pattern->name(), pattern->fontColor()});
    }
    return *row;
}

CollectionViewCell* ShiftTableViewController::dateCell(const IndexPath& indexPath)
{
    auto* cell = static_cast<ShiftTableDateCell*>(
        dateCollectionView_->dequeueReusableCellWithReuseIdentifier(ShiftTableDateCell::kReuseIdentifier, indexPath));
    const int year = DateUtil::year(showDate_), month = DateUtil::month(showDate_), day = indexPath.item() + 1;
    const int weekday = DateUtil::weekday(QFCalendarUtil::dateWithYear(year, month, day, Calendar::gregorian()));
    const QString region = UserDefaultsRepository::shared().countryOfHoliday();
    // Without a chosen region the holiday lookup is skipped, and the day keeps its weekday colour
    // even if it would be a holiday somewhere.
    const bool holiday = !region.isEmpty() && region != QStringLiteral("none")
        && dataController_->isHolidayAtYear(year, month, day);
    // A holiday's red takes precedence over the weekday's colour. It applies to the weekday name;
    // the day number keeps the normal label colour.
    const QColor colour = holiday ? SystemColor::systemRed() : StyleManager::colorAtWeekDay(weekday);
    cell->setDay(QString::number(day), SystemColor::label(), QFCalendarUtil::weekdayStringWithWeekday(weekday), colour);
    return cell;
}

void ShiftTableViewController::collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView,
                                                                      const IndexPath& indexPath)
{
    // The header shares this delegate, but its days belong to no person, so a tap there does
    // nothing.
    if (&collectionView != mainCollectionView_)
        return;
    // Stored before the segue, as prepareForSegue reads both. A tap on section 2, item 4 means the
    // third person and day 5.
    selectedUser_ = users_.value(indexPath.section);
    selectedDay_ = indexPath.item() + 1;
    performSegueWithIdentifier(ShiftInputViewController::KVNSegueModalShiftInputView);
}

void ShiftTableViewController::shareButtonTapped()
{
    // value() gives a null pointer for an empty list, so without users the button does nothing.
    KVNUser* first = users_.value(0);
    if (!first)
        return;
    // Sharing goes ahead once the first user has a name of their own, as a default name would tell
    // the receiver little; until then the alert leads to the name dialog.
    if (!first->isDefaultName()) {
        performSegueWithIdentifier(ShareShiftViewController::KVNSegueModalSendShift);
        return;
    }
    auto alert = AlertController::alertControllerWithTitle(
        ViewControllerConveniences::localized("InputYourNameAtFirst"), {}, AlertController::Style::Alert);
    alert->addAction({ViewControllerConveniences::localized("Cancel"), AlertController::Action::Style::Default, [] {}});
    // After the dialog the table is reloaded whether or not a name was saved. The share screen is
    // not opened from here, so the user taps the button again.
    alert->addAction(
        {ViewControllerConveniences::localized("OK"), AlertController::Action::Style::Default,
         [this, first] { ViewControllerConveniences::showUserNameDialog(*this, first, [this](bool) { reload(); }); }});
    presentViewController(std::move(alert), true);
}

void ShiftTableViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    ViewController::prepareForSegue(segue, sender);
    // Both screens sit at the top of a navigation controller. qobject_cast gives null for any
    // other type, and the branches below then leave the destination untouched.
    auto* navigation = qobject_cast<NavigationController*>(segue.destinationViewController());
    if (segue.identifier() == ShareShiftViewController::KVNSegueModalSendShift) {
        if (auto* share = navigation ? qobject_cast<ShareShiftViewController*>(navigation->topViewController())
                                     : nullptr) {
            // The share screen places its wheels by these values when its view loads, so it opens
            // on the month shown here.
            share->setYear(DateUtil::year(showDate_));
            share->setMonth(DateUtil::month(showDate_));
        }
        return;
    }
    if (segue.identifier() != ShiftInputViewController::KVNSegueModalShiftInputView)
        return;
    auto* stamping = navigation ? qobject_cast<ShiftInputViewController*>(navigation->topViewController()) : nullptr;
    if (!stamping)
        return;
    // With no person stored, the input screen keeps whatever user it already has.
    if (selectedUser_)
        stamping->setUser(selectedUser_);
    // The tapped day is joined with the shown month: day 5 while March 2026 is shown gives 5 March
    // 2026.
    stamping->setSelectedDate(QFCalendarUtil::dateWithYear(DateUtil::year(showDate_), DateUtil::month(showDate_),
                                                           selectedDay_, Calendar::gregorian()));
    stamping->setIsModal(true);
}

int ShiftTableViewController::tableViewNumberOfRowsInSection(TableView&, int)
{
    return int(users_.size());
}

TableViewCell* ShiftTableViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                        const IndexPath& indexPath)
{
    auto* cell = static_cast<ShiftTableNameCell*>(
        tableView.dequeueReusableCellWithIdentifier(ShiftTableNameCell::kReuseIdentifier));
    KVNUser* person = users_.value(indexPath.row);
    // A row without a person gets an empty name, which also clears the text of a reused cell.
    cell->setName(person ? person->name() : QString());
    setTextColour(cell->nameLabel(), SystemColor::label());
    cell->setBackgroundColor(SystemColor::secondarySystemBackground);
    return cell;
}

void ShiftTableViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Opens the dialog for the tapped person and reloads after a save, so a cancelled dialog
    // leaves the cached shifts and the scroll position alone.
    ViewControllerConveniences::showUserNameDialog(*this, users_.value(indexPath.row), [this](bool saved) {
        if (saved)
            reload();
    });
    // The selection is removed whatever the dialog's outcome, so the row doesn't stay highlighted.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void ShiftTableViewController::userAddButtonTapped()
{
    // The same dialog as for a tapped name, with a null pointer in place of an existing person
    // because a new one is being added.
    ViewControllerConveniences::showUserNameDialog(*this, nullptr, [this](bool added) {
        if (added)
            reload();
    });
}

void ShiftTableViewController::prevMonthButtonTapped()
{
    // The month has to change before the reload, which takes the title, the day count and, through
    // the emptied cache, the shifts from showDate_.
    showDate_ = QFCalendarUtil::prevMonthFirstDate(showDate_);
    reload();
}

void ShiftTableViewController::nextMonthButtonTapped()
{
    showDate_ = QFCalendarUtil::nextMonthFirstDate(showDate_);
    // Without the reload the cells would go on showing cached shifts of the month just left. Its
    // delayed scroll then brings the table to today or, in another month, to day 1.
    reload();
}

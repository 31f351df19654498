/*
 * Lists a company's patterns and lets the user reorder, delete, edit or add them. viewDidLoad
 * settles the person, and viewWillAppear then reads that person's patterns into shiftPatterns_,
 * whose indices are the table's rows. Moves and confirmed deletions go to the data controller
 * first, then to shiftPatterns_, and are then announced. Row taps and the add button share one
 * segue to the editor, and prepareForSegue tells them apart by the sender.
 */
#include "Korvane/editing/ShiftPatternListViewController.h"

#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/editing/ShiftEditViewController.h"
#include "Korvane/editing/ShiftPatternCell.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/SystemColor.h"

#include <QScrollArea>

#include <mutex>

namespace {
constexpr double kAddButtonHeight = 44;
const QMarginsF kAddButtonInset(16, 12, 16, 24);

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// The list above, the add button in a band of its own below it, so the button never
// covers the last row.
class ShiftPatternListView : public TableView {
public:
    // The button is a child of this view, which therefore deletes it; the controller keeps only a
    // QPointer to it.
    ShiftPatternListView() : addButton_(new RaisedButton(this)) {}
    RaisedButton* addButton() const { return addButton_; }

protected:
    // The band is 12 + 44 + 24 = 80 high. In a view of 320 by 600 the list gets the upper 520, and
    // the button sits at y 532, 288 wide. The base layout runs first so that the scroll area's
    // geometry set here is the one that stays.
    void layoutSubviews() override
    {
        TableView::layoutSubviews();
        const double band = kAddButtonInset.top() + kAddButtonHeight + kAddButtonInset.bottom();
        const QRectF all = bounds();
        scroll_->setGeometry(QRectF(0, 0, all.width(), all.height() - band).toRect());
        addButton_->setGeometry(QRectF(kAddButtonInset.left(), all.height() - band + kAddButtonInset.top(),
                                       all.width() - kAddButtonInset.left() - kAddButtonInset.right(), kAddButtonHeight)
                                    .toRect());
    }

private:
    RaisedButton* addButton_;
};
}

ShiftPatternListViewController::ShiftPatternListViewController() : dataController_(KVNDataController::dataController())
{
}

// Defaulted here, where KVNDataController is a complete type that unique_ptr can delete.
ShiftPatternListViewController::~ShiftPatternListViewController() = default;

void ShiftPatternListViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<ShiftPatternListViewController>(); });
        // The editor's scenes are registered along with the list, since the segue below names one
        // of them.
        ShiftEditViewController::registerScene();
        board.registerSegue(KVNSegueModalShiftEdit, ShiftEditViewController::kNavigationSceneIdentifier,
                            Storyboard::SegueKind::Modal);
    });
}

std::unique_ptr<ShiftPatternListViewController> ShiftPatternListViewController::viewController()
{
    registerScene();
    return mainStoryboard().instantiateViewController<ShiftPatternListViewController>(kSceneIdentifier);
}

void ShiftPatternListViewController::loadView()
{
    auto* list = new ShiftPatternListView;
    list->setDataSource(this);
    list->setDelegate(this);
    list->setRowHeight(ShiftPatternCell::kRowHeight);
    // tableViewCellForRowAtIndexPath casts without a check, so this identifier must go on
    // producing ShiftPatternCell objects.
    list->registerCellForReuseIdentifier(ShiftPatternCell::kReuseIdentifier,
                                         [] { return std::make_unique<ShiftPatternCell>(); });
    addButton_ = list->addButton();
    setView(list);
}

void ShiftPatternListViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    // Comes before the first viewWillAppear, so initial patterns made here are part of the first
    // read.
    dataController_->createInitialShiftPatterns();
    // viewWillAppear and the move handler use user_ without a null check, so it has to be settled
    // here. A person set earlier is kept.
    if (!user_)
        user_ = dataController_->defaultUser();
    navigationItem().setRightBarButtonItem(editButtonItem());
    setTitle(ViewControllerConveniences::localized("ShiftPatternList"));
    view()->setBackgroundColor(SystemColor::systemBackground);
    addButton_->setTitle(ViewControllerConveniences::localized("AddShiftPattern"), ControlState::Normal);
    addButton_->setEnabled(mainStoryboard().hasScene(ShiftEditViewController::kNavigationSceneIdentifier));
    // The button passes itself as the sender. It is not a ShiftPatternCell, so prepareForSegue
    // hands over no pattern. Naming this as the context ends the connection when the controller is
    // destroyed.
    connect(addButton_, &RaisedButton::clicked, this,
            [this] { triggerSegueWithIdentifier(KVNSegueModalShiftEdit, addButton_); });
}

void ShiftPatternListViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // Read again on every appearance, so what the editor changed shows.
    if (auto patterns = dataController_->shiftPatternsWithCompany(user_->defaultCompany()); !patterns.isEmpty())
        shiftPatterns_ = patterns;
    tableView()->reloadData();
}

int ShiftPatternListViewController::tableViewNumberOfRowsInSection(TableView&, int)
{
    return int(shiftPatterns_.size());
}

TableViewCell* ShiftPatternListViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath)
{
    auto* cell = static_cast<ShiftPatternCell*>(
        tableView.dequeueReusableCellWithIdentifier(ShiftPatternCell::kReuseIdentifier));
    cell->setupWith(shiftPatterns_.at(indexPath.row));
    return cell;
}

bool ShiftPatternListViewController::tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath&)
{
    return true;
}

void ShiftPatternListViewController::tableViewCommitEditingStyle(TableView&, EditingStyle style,
                                                                 const IndexPath& indexPath)
{
    // Only asks for confirmation; the row stays in the list and the table until deleteShiftPattern
    // runs.
    if (style == EditingStyle::Delete)
        confirmDeletionOfRow(indexPath.row);
}

void ShiftPatternListViewController::tableViewMoveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to)
{
    dataController_->moveShirtPatternFromIndex(unsigned(from.row), unsigned(to.row), user_->defaultCompany());
    // Repeats the stored move locally with the same two indices, so rows and patterns keep
    // matching. Moving row 0 to row 2 turns A, B, C into B, C, A.
    shiftPatterns_.move(from.row, to.row);
    announceChange();
}

void ShiftPatternListViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The tapped row's cell travels as the sender, which is how its pattern reaches
    // prepareForSegue.
    triggerSegueWithIdentifier(KVNSegueModalShiftEdit, tableView.cellForRowAtIndexPath(indexPath));
}

void ShiftPatternListViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    if (segue.identifier() != KVNSegueModalShiftEdit)
        return;
    // The segue leads to the editor's navigation scene, so the editor is the top controller inside
    // the destination.
    auto* navigation = static_cast<NavigationController*>(segue.destinationViewController());
    auto* editor = static_cast<ShiftEditViewController*>(navigation->topViewController());
    editor->setUser(user_);
    // A row hands over its pattern; the add button leaves the editor to make a new one.
    if (auto* cell = qobject_cast<ShiftPatternCell*>(sender))
        editor->setShiftPattern(cell->shiftPattern());
}

void ShiftPatternListViewController::confirmDeletionOfRow(int row)
{
    // Asked before the alert is built because the answer picks its message: a pattern in use gets
    // the warning text.
    const bool used = dataController_->isShiftPatternUsed(shiftPatterns_.at(row));
    auto alert = AlertController::alertControllerWithTitle(
        ViewControllerConveniences::localized("DeleteShiftPattern"),
        ViewControllerConveniences::localized(used ? "ShiftPatternIsUsed" : "DeleteShiftPatternMessage"),
        AlertController::Style::Alert);
    // The action captures the pattern, not the row number, because the list may have changed by
    // the time the user confirms.
    KVNShiftPattern* pattern = shiftPatterns_.at(row);
    alert->addAction({ViewControllerConveniences::localized("OK"), AlertController::Action::Style::Destructive,
                      [this, pattern] { deleteShiftPattern(pattern); }});
    alert->addAction({ViewControllerConveniences::localized("Cancel"), AlertController::Action::Style::Cancel, {}});
    presentViewController(std::move(alert), true);
}

void ShiftPatternListViewController::deleteShiftPattern(KVNShiftPattern* shiftPattern)
{
    // Looked up again: the list is read anew whenever the screen reappears.
    const int row = int(shiftPatterns_.indexOf(shiftPattern));
    // The pattern may have left the list while the alert was open; then nothing is deleted or
    // announced.
    if (row < 0)
        return;
    dataController_->deleteShiftPattern(shiftPattern);
    // The list shrinks before the table is told, so the row count it asks for already fits: with
    // five rows, deleting one must find four.
    shiftPatterns_.removeAt(row);
    tableView()->deleteRowsAtIndexPaths({IndexPath{0, row}});
    announceChange();
}

// Called after both the store and shiftPatterns_ have changed, so an observer that reads the
// patterns in response finds the new state.
void ShiftPatternListViewController::announceChange()
{
    NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar, this);
}

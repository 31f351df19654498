/*
 * Backs an always-editing table with users_, a list of people read from the data controller when
 * the view loads. The table asks isEditableRow before it offers a delete or move control, and the
 * commit and move handlers ask again before they change anything. Accepted changes go to users_
 * and to the data controller, so the rows on screen, the list and the store keep the same order.
 * registerScene makes the screen available by identifier, alone or inside a navigation stack with
 * a Done button.
 */
#include "Korvane/settings/UserListViewController.h"

#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>

#include <mutex>

UserListViewController::UserListViewController() : dataController_(KVNDataController::dataController()) {}

// Defined here because the header only forward-declares KVNDataController, and unique_ptr needs
// the complete type to delete it.
UserListViewController::~UserListViewController() = default;

void UserListViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Storyboard& board = Storyboard::storyboardWithName(QStringLiteral("Main"));
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<UserListViewController>(); });
        board.registerScene(kNavigationSceneIdentifier, [] {
            auto list = std::make_unique<UserListViewController>();
            // The reference stays good after the move below: only the unique_ptr changes hands,
            // the controller itself stays at its address.
            UserListViewController& shown = *list;
            shown.navigationItem().setRightBarButtonItem(
                BarButtonItem::withTitle(PlatformText::text(PlatformText::Key::Done), BarButtonItem::Style::Done,
                                         [&shown](BarButtonItem&) { shown.dismissViewControllerAnimated(true); }));
            return std::make_unique<DefaultNavigationController>(std::move(list));
        });
    });
}

void UserListViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    setTitle(ViewControllerConveniences::localized("UserList"));
    users_ = dataController_->allUsers();
    tableView()->registerCellForReuseIdentifier(kCellIdentifier, [] {
        return std::make_unique<TableViewCell>(TableViewCell::Style::Default, kCellIdentifier);
    });
    // Turned on without animation, so the controls are there from the first display.
    setEditing(true, false);
}

void UserListViewController::viewDidAppear(bool animated)
{
    TableViewController::viewDidAppear(animated);
    tableView()->reloadData();
}

bool UserListViewController::isEditableRow(int row) const
{
    // The range check comes first, so a row past the end is refused before users_ is indexed.
    return row >= 0 && row < users_.size() && !users_[row]->isDefault();
}

int UserListViewController::tableViewNumberOfRowsInSection(TableView&, int)
{
    return int(users_.size());
}

TableViewCell* UserListViewController::tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (indexPath.row < users_.size())
        cell->textLabel()->setText(users_[indexPath.row]->name());
    return cell;
}

bool UserListViewController::tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return isEditableRow(indexPath.row);
}

bool UserListViewController::tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return isEditableRow(indexPath.row);
}

TableViewDataSource::EditingStyle UserListViewController::tableViewEditingStyleForRowAtIndexPath(
    TableView&, const IndexPath& indexPath)
{
    return isEditableRow(indexPath.row) ? EditingStyle::Delete : EditingStyle::None;
}

void UserListViewController::tableViewCommitEditingStyle(TableView& tableView, EditingStyle style,
                                                         const IndexPath& indexPath)
{
    if (style != EditingStyle::Delete || !isEditableRow(indexPath.row))
        return;
    // takeAt shortens users_ before the table removes its row, so the row count the table then
    // asks for already matches.
    dataController_->deleteUser(users_.takeAt(indexPath.row));
    tableView.deleteRowsAtIndexPaths({indexPath});
}

void UserListViewController::tableViewMoveRowAtIndexPath(TableView& tableView, const IndexPath& from,
                                                         const IndexPath& to)
{
    // The target is checked as well as the source: dragging row 2 onto the default user's row 0
    // would otherwise push that user down.
    if (!isEditableRow(from.row) || !isEditableRow(to.row)) {
        ViewControllerConveniences::showAlert(*this, ViewControllerConveniences::localized("Error"),
                                              ViewControllerConveniences::localized("YouCan'tMoveHere"));
        // users_ has not changed at this point, so reloading puts the dragged row back where it
        // was.
        tableView.reloadData();
        return;
    }
    // move takes the person out and reinserts them: A B C D with from 3 and to 1 becomes A D B C,
    // and that whole order is stored.
    users_.move(from.row, to.row);
    dataController_->updateUserOrder(users_);
}

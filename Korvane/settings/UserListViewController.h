#pragma once

#include "platform/ui/TableViewController.h"

#include <QList>

#include <memory>

class KVNDataController;
class KVNUser;

// Orders and deletes the people whose calendars the application keeps, always editing. The
// owner (isDefault) stays first: it has no controls, and a move onto or off its row is
// refused with an alert. A deletion takes the person and their entries at once; the order
// set here is the order of every list of people.
class UserListViewController : public TableViewController {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("UserListViewController");
    static inline const QString kNavigationSceneIdentifier = QStringLiteral("UserListNavigationController");
    static inline const QString kCellIdentifier = QStringLiteral("UserListCell");

    UserListViewController();
    ~UserListViewController() override;
    static void registerScene();

    const QList<KVNUser*>& users() const { return users_; }

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool tableViewCanMoveRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    TableViewDataSource::EditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(TableView& tableView, EditingStyle style, const IndexPath& indexPath) override;
    void tableViewMoveRowAtIndexPath(TableView& tableView, const IndexPath& from, const IndexPath& to) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    bool isEditableRow(int row) const;

    std::unique_ptr<KVNDataController> dataController_;
    QList<KVNUser*> users_;
};

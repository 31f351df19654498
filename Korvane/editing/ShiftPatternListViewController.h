#pragma once

#include "platform/ui/TableViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class KVNDataController;
class KVNShiftPattern;
class KVNUser;
class RaisedButton;

// The patterns of a person's company in their order. Editing deletes a pattern after a
// confirmation that warns when days are stamped with it (they lose their shift) and
// reorders the patterns by their handles; every change is broadcast with
// KVNNotificationUpdateCalendar so the month pages and the stamping buttons follow. A row
// and the add button lead to the pattern editor.
//
// Scene "ShiftPatternListViewController" of the storyboard "Main", pushed by the stamping
// screen (KVNSeguePushShiftListView), which hands over its person before the view loads.
class ShiftPatternListViewController : public TableViewController {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("ShiftPatternListViewController");
    static inline const QString KVNSegueModalShiftEdit = QStringLiteral("KVNSegueModalShiftEdit");

    ShiftPatternListViewController();
    ~ShiftPatternListViewController() override;

    // Registers the screen's scene and its segue to the editor in the storyboard "Main" (once).
    static void registerScene();
    static std::unique_ptr<ShiftPatternListViewController> viewController();

    // The owner unless an opener gave another person.
    KVNUser* user() const { return user_; }
    void setUser(KVNUser* user) { user_ = user; }
    const QList<KVNShiftPattern*>& shiftPatterns() const { return shiftPatterns_; }
    RaisedButton* addButton() const { return addButton_.data(); }

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool tableViewCanMoveRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(TableView& tableView, EditingStyle style, const IndexPath& indexPath) override;
    void tableViewMoveRowAtIndexPath(TableView& tableView, const IndexPath& from, const IndexPath& to) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    // Hands the editor the person and, from a row, the pattern to edit.
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void confirmDeletionOfRow(int row);
    void deleteShiftPattern(KVNShiftPattern* shiftPattern);
    void announceChange();

    std::unique_ptr<KVNDataController> dataController_;
    QList<KVNShiftPattern*> shiftPatterns_;
    KVNUser* user_ = nullptr;
    QPointer<RaisedButton> addButton_;
};

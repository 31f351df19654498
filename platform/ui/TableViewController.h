#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// A screen whose view is a table, which it serves as data source and delegate. It
// reloads the table when it first appears; setEditing switches the table's editing
// and the title of editButtonItem.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain);

    TableView* tableView();
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    // A bar button that toggles editing ("Edit" / "Done").
    std::unique_ptr<BarButtonItem> editButtonItem();

    int tableViewNumberOfRowsInSection(TableView&, int) override { return 0; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath&) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    TableView::Style style_;
    bool editing_ = false;
    bool loadedOnce_ = false;
    QPointer<BarButtonItem> editItem_;
};

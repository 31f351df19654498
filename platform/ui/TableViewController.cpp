/*
 * Runs a screen made of one table, acting as its data source and delegate. loadView wires the two
 * together, the first appearance loads the rows, and setEditing keeps the flag, the table and the
 * button's title in step.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/PlatformText.h"
#include "platform/ui/TableViewCell.h"

namespace {
QString editButtonTitle(bool editing)
{
    return PlatformText::text(editing ? PlatformText::Key::Done : PlatformText::Key::Edit);
}
}

TableViewController::TableViewController(TableView::Style style) : style_(style) {}

void TableViewController::loadView()
{
    auto* table = new TableView(style_);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

TableView* TableViewController::tableView()
{
    // Holds as long as the view is the one from loadView; an override must set a TableView too.
    return static_cast<TableView*>(view());
}

TableViewCell* TableViewController::tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    return tableView.dequeueReusableCellWithIdentifier(QStringLiteral("TableViewCell"));
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Later appearances keep the rows as they are.
    if (!loadedOnce_) {
        loadedOnce_ = true;
        tableView()->reloadData();
    }
}

void TableViewController::setEditing(bool editing, bool animated)
{
    // Set first, because the table calls back into this object while it switches.
    editing_ = editing;
    tableView()->setEditing(editing, animated);
    if (editItem_)
        editItem_->setTitle(editButtonTitle(editing));
}

std::unique_ptr<BarButtonItem> TableViewController::editButtonItem()
{
    // The button captures this, so the controller must outlive it.
    auto item = BarButtonItem::withTitle(editButtonTitle(editing_), BarButtonItem::Style::Plain,
                                         [this](BarButtonItem&) { setEditing(!editing_, true); });
    // The caller owns the item; this pointer becomes null with it, and only the latest item asked
    // for follows setEditing.
    editItem_ = item.get();
    return item;
}

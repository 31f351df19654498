#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollingListView.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    enum class EditingStyle { None, Delete, Insert };
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    virtual QString tableViewTitleForHeaderInSection(TableView&, int) { return {}; }
    // Shown under the section's last row; none when empty.
    virtual QString tableViewTitleForFooterInSection(TableView&, int) { return {}; }
    virtual bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    virtual void tableViewCommitEditingStyle(TableView&, EditingStyle, const IndexPath&) {}
    virtual bool tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    virtual void tableViewMoveRowAtIndexPath(TableView&, const IndexPath& /*from*/, const IndexPath& /*to*/) {}
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A negative height means the table's rowHeight.
    virtual double tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual TableViewDataSource::EditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return TableViewDataSource::EditingStyle::Delete;
    }
};

// A scrolling list of rows in sections. Rows come from the data source through cells
// dequeued by reuse identifier; a tap selects a row and tells the delegate. While
// editing, deletable rows show a delete control (then a confirmation button) and
// movable rows a handle that is dragged to a new place. Every row of the list is laid
// out, inside a kinetic scroll area; a row's cell is made when the row first shows or
// is asked for, so a long list costs what it shows.
class TableView : public ScrollingListView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };

    explicit TableView(Style style = Style::Plain, QWidget* parent = nullptr);
    ~TableView() override;

    Style style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }

    using CellFactory = std::function<std::unique_ptr<TableViewCell>()>;
    void registerCellForReuseIdentifier(const QString& identifier, CellFactory factory);
    // A cell for the row being asked for: a reused one (prepared) or a new one; a
    // default cell when the identifier was never registered.
    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);

    // A view under the last section (the table takes it over), or nullptr.
    QWidget* tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(QWidget* view);

    void reloadData();
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);

    int numberOfSections() const { return int(rowCounts_.size()); }
    int numberOfRowsInSection(int section) const;
    // The row's cell, made now when it has none yet.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    QRectF rectForRowAtIndexPath(const IndexPath& indexPath) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(const IndexPath& indexPath);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated = false);
    // Taps a row as a user would (selects it and tells the delegate).
    void tapRowAtIndexPath(const IndexPath& indexPath);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    void scrollToRowAtIndexPath(const IndexPath& indexPath);

protected:
    void layoutSubviews() override;
    void interfaceStyleDidChange() override;
    bool contentMouseEvent(QWidget* widget, QMouseEvent* event) override;

private:
    double scrollBarExtent() const;
    double contentWidth() const;
    void narrowTo(double width);
    void showScrollBarWhile(bool taller);
    struct Row {
        IndexPath indexPath;
        TableViewCell* cell;
        QRectF frame;
    };
    void makeShownCells();
    TableViewCell* makeCell(Row& row);
    // The row's cell if it was made.
    TableViewCell* madeCell(const IndexPath& indexPath) const;
    void applyEditingControls(const Row& row);
    void applyBackgroundColor();
    double addFooter(int section, double y, double width);
    static void styleHeader(QWidget* header);
    TableViewCell* cellAncestor(QWidget* widget) const;
    void finishReorder(double y);

    Style style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    double rowHeight_ = 44;
    // Rows were read from the data source: a table nobody reloaded reads them at its first layout.
    bool loaded_ = false;
    std::vector<Row> rows_;
    std::vector<int> rowCounts_;
    std::vector<QWidget*> headers_; // and footers
    std::optional<IndexPath> selected_;
    bool editing_ = false;
    QPointF pressPoint_;
    QPointer<TableViewCell> pressedCell_;
    std::optional<Row> reordering_;
    QPointer<QWidget> tableFooterView_;
};

/*
 * Shows a scrolling list of rows in sections while making cells only for the rows that come into
 * view. reloadData asks the data source and delegate for titles, counts and heights and turns them
 * into frames in rows_, stacked from top to bottom in the coordinates of content_. makeShownCells
 * then fills in the missing cells after a reload, a layout or a scroll. Mouse events enter at
 * contentMouseEvent, which sorts them into a scroll, a tap or the drag of a reorder handle.
 * Selection and editing are held by the table itself and put on each cell as it is made, so they
 * outlive the cells.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/PlatformText.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableViewCell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {
constexpr double kHeaderHeight = 32;
constexpr double kTapSlop = 8;
const QString kDefaultIdentifier = QStringLiteral("TableViewCell");
}

TableView::TableView(Style style, QWidget* parent) : ScrollingListView(parent), style_(style)
{
    applyBackgroundColor();
    // Scrolling moves no frame; it only brings rows without a cell into view.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeShownCells(); });
}

void TableView::applyBackgroundColor()
{
    setBackgroundColor(style_ == Style::Grouped ? SystemColor::systemGroupedBackground()
                                                : SystemColor::systemBackground());
}

void TableView::styleHeader(QWidget* header)
{
    // HexArgb keeps the colour's alpha, which the plain name() would drop.
    header->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px;").arg(SystemColor::secondaryLabel().name(QColor::HexArgb)));
}

void TableView::setTableFooterView(QWidget* view)
{
    if (tableFooterView_)
        tableFooterView_->deleteLater();
    tableFooterView_ = view;
    if (view) {
        view->setParent(content_);
        view->show();
    }
    // The footer's height is part of the content height, and with it of the decision for a scroll
    // bar, so the whole list is laid out again.
    reloadData();
}

// A footer wraps its text over as many lines as it needs; returns its height.
double TableView::addFooter(int section, double y, double width)
{
    const QString title = dataSource_->tableViewTitleForFooterInSection(*this, section);
    if (title.isEmpty())
        return 0;
    auto* footer = new QLabel(title, content_);
    footer->setWordWrap(true);
    footer->setContentsMargins(16, 6, 16, 6);
    footer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    styleHeader(footer);
    // The font size comes from the style sheet, which takes effect on polishing; measured earlier,
    // the height would be that of the default font.
    footer->ensurePolished();
    const int height = footer->heightForWidth(int(width));
    footer->setGeometry(0, int(y), int(width), height);
    footer->show();
    // Kept among the headers so that reloading, restyling and narrowing treat both alike.
    headers_.push_back(footer);
    return height;
}

void TableView::interfaceStyleDidChange()
{
    applyBackgroundColor();
    // The style sheets hold fixed colour values, so they are written anew; no frame depends on a
    // colour, hence no reload.
    for (QWidget* header : headers_)
        styleHeader(header);
}

TableView::~TableView() = default;

void TableView::registerCellForReuseIdentifier(const QString& identifier, CellFactory factory)
{
    // The wrapper stamps the identifier on each new cell. After release() the unique_ptr no longer
    // deletes the cell; whoever called the factory holds it.
    reuse_.registerFactory(identifier, [factory = std::move(factory)](const QString& reuseIdentifier) -> View* {
        auto cell = factory();
        cell->setReuseIdentifier(reuseIdentifier);
        return cell.release();
    });
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier)
{
    // An unknown identifier is registered on first use with a plain cell, so dequeue has a factory
    // to turn to.
    if (!reuse_.isRegistered(identifier))
        registerCellForReuseIdentifier(identifier, [] { return std::make_unique<TableViewCell>(); });
    // The cast relies on the factories registered above, which make nothing but TableViewCell
    // objects.
    auto* cell = static_cast<TableViewCell*>(reuse_.dequeue(identifier));
    cell->prepareForReuse();
    return cell;
}

int TableView::numberOfRowsInSection(int section) const
{
    // Also 0 before the first reload, when rowCounts_ is still empty.
    return section >= 0 && section < int(rowCounts_.size()) ? rowCounts_[section] : 0;
}

void TableView::reloadData()
{
    // Cells are recycled before rows_ forgets them. selected_ is left alone: it names a place, not
    // a content, so the row that has this index path after the reload is shown selected.
    reuse_.recycleAll();
    // Hidden at once: a header left to its deferred deletion is drawn in the next frame,
    // at its old place and width.
    for (QWidget* header : headers_) {
        header->hide();
        header->deleteLater();
    }
    headers_.clear();
    rows_.clear();
    rowCounts_.clear();
    if (!dataSource_) {
        setNeedsLayout();
        return;
    }
    loaded_ = true;
    // Keeps frames at least one pixel wide in a table of zero width; layoutSubviews reloads when
    // the width changes.
    const double width = std::max(1.0, double(this->width()));
    double y = 0;
    const int sections = dataSource_->numberOfSectionsInTableView(*this);
    for (int section = 0; section < sections; ++section) {
        const QString title = dataSource_->tableViewTitleForHeaderInSection(*this, section);
        // A grouped table leaves the header's room even without a title, which sets its groups
        // apart; a plain one gives an untitled section no header at all. With a title and three
        // rows of 44 in the first section, the header covers 0 to 32, the rows start at 32, 76 and
        // 120, and y reaches 164.
        if (!title.isEmpty() || style_ == Style::Grouped) {
            auto* header = new QLabel(title.toUpper(), content_);
            header->setContentsMargins(16, 8, 16, 4);
            header->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            styleHeader(header);
            header->setGeometry(0, int(y), int(width), int(kHeaderHeight));
            header->show();
            headers_.push_back(header);
            y += kHeaderHeight;
        }
        const int count = dataSource_->tableViewNumberOfRowsInSection(*this, section);
        rowCounts_.push_back(count);
        for (int row = 0; row < count; ++row) {
            const IndexPath indexPath{section, row};
            double height = delegate_ ? delegate_->tableViewHeightForRowAtIndexPath(*this, indexPath) : -1;
            // A height of 0 is kept as given: such a row has an empty frame, which intersects
            // nothing, so makeShownCells passes it by.
            if (height < 0)
                height = rowHeight_;
            rows_.push_back({indexPath, nullptr, QRectF(0, y, width, height)});
            y += height;
        }
        y += addFooter(section, y, width);
    }
    if (tableFooterView_) {
        const int height = tableFooterView_->sizeHint().height();
        tableFooterView_->setGeometry(0, int(y), int(width), height);
        y += height;
    }
    content_->resize(int(width), int(y));
    // Whether a bar is needed is known only once all heights are summed, so the rows are first
    // laid out at full width and then narrowed. This comes before makeShownCells, so that new
    // cells get their final width at once.
    if (y > height() && scrollBarExtent() > 0)
        narrowTo(width - scrollBarExtent());
    showScrollBarWhile(y > height());
    makeShownCells();
}

// Each pass looks at all rows, and a row scrolled out of view keeps its cell until the next
// reload. With the bar at 100 and a view 200 high, rows of 44 starting at 0 get cells from row 2
// (88 to 132) to row 6 (264 to 308). The data source must not reload the table while it is asked
// for a cell, as the loop holds a reference into rows_.
void TableView::makeShownCells()
{
    const QRectF shown(0, scroll_->verticalScrollBar()->value(), width(), height());
    for (Row& row : rows_) {
        if (!row.cell && row.frame.intersects(shown))
            makeCell(row);
    }
}

TableViewCell* TableView::makeCell(Row& row)
{
    TableViewCell* cell = dataSource_ ? dataSource_->tableViewCellForRowAtIndexPath(*this, row.indexPath) : nullptr;
    // The row stays without a cell and is asked for again on the next pass.
    if (!cell)
        return nullptr;
    // Set before applyEditingControls, which works on row.cell.
    row.cell = cell;
    cell->setParent(content_);
    cell->setFrame(row.frame);
    cell->setSelected(selected_ == row.indexPath);
    applyEditingControls(row);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    cell->show();
    return cell;
}

// What a shown vertical scroll bar takes of the width; nothing where it is never shown.
double TableView::scrollBarExtent() const
{
    if (scroll_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return 0;
    return scroll_->verticalScrollBar()->sizeHint().width();
}

// Shown from this frame on while the rows are taller than the view: the scroll area alone
// would show its bar a turn later, after the first paint, and the narrowed viewport would
// draw the whole table again.
void TableView::showScrollBarWhile(bool taller)
{
    // An extent of 0 covers the AlwaysOff policy too, which is thus never overwritten here.
    if (scrollBarExtent() > 0)
        scroll_->setVerticalScrollBarPolicy(taller ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

// The width rows get: the view's less the scroll bar's while the rows are taller than the view.
double TableView::contentWidth() const
{
    // Has to agree with the width reloadData leaves content_ at, or layoutSubviews would reload on
    // every pass. In a view 320 wide and 600 high with a bar of 15, content 900 high gives 305 in
    // both places.
    return content_->height() > height() ? width() - scrollBarExtent() : width();
}

// The scroll bar takes its width from the viewport: rows, their checkmarks and headers end
// where it starts instead of under it.
void TableView::narrowTo(double width)
{
    for (Row& row : rows_) {
        row.frame.setWidth(width);
        if (row.cell)
            row.cell->setFrame(row.frame);
    }
    for (QWidget* widget : headers_)
        widget->resize(int(width), widget->height());
    if (tableFooterView_)
        tableFooterView_->resize(int(width), tableFooterView_->height());
    content_->resize(int(width), content_->height());
}

// Needs a row that has its cell and a data source that is set; both callers see to that.
void TableView::applyEditingControls(const Row& row)
{
    const bool canEdit = editing_ && dataSource_->tableViewCanEditRowAtIndexPath(*this, row.indexPath);
    // Without a delegate, each row that can be edited is deletable. A style of None or Insert
    // gives no delete control.
    const bool deletable = canEdit
        && (!delegate_
            || delegate_->tableViewEditingStyleForRowAtIndexPath(*this, row.indexPath)
                == TableViewDataSource::EditingStyle::Delete);
    const bool movable = editing_ && dataSource_->tableViewCanMoveRowAtIndexPath(*this, row.indexPath);
    row.cell->setEditingControls(deletable, movable, PlatformText::text(PlatformText::Key::Delete));
    // A reused cell keeps its button: one connection, asking for the row the cell shows now,
    // so a tap deletes one row however often the table was reloaded.
    if (QToolButton* confirm = row.cell->deleteConfirmationButton()) {
        // Drops only the connections from this button to the table; those with another receiver
        // stay.
        disconnect(confirm, &QToolButton::clicked, this, nullptr);
        TableViewCell* cell = row.cell;
        connect(confirm, &QToolButton::clicked, this, [this, cell] {
            const std::optional<IndexPath> indexPath = indexPathForCell(cell);
            if (dataSource_ && indexPath)
                dataSource_->tableViewCommitEditingStyle(*this, TableViewDataSource::EditingStyle::Delete, *indexPath);
        });
    }
}

// The index paths are not used: the reload reads the counts anew, so the data source must have
// changed its rows before this call. The same holds for insertRowsAtIndexPaths.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&)
{
    reloadData();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&)
{
    reloadData();
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    for (Row& row : rows_) {
        if (row.indexPath == indexPath)
            return row.cell ? row.cell : makeCell(row);
    }
    return nullptr;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (const Row& row : rows_) {
        // Rows without a cell hold nullptr, so a null argument would otherwise match the first of
        // them.
        if (cell && row.cell == cell)
            return row.indexPath;
    }
    return std::nullopt;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const
{
    for (const Row& row : rows_) {
        if (row.indexPath == indexPath)
            return row.frame;
    }
    return {};
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath)
{
    // Keeps at most one row selected. The delegate hears nothing here; only tapRowAtIndexPath
    // tells it.
    if (selected_)
        deselectRowAtIndexPath(*selected_);
    selected_ = indexPath;
    // A row without a cell is not given one for this; makeCell reads selected_ later.
    if (TableViewCell* cell = madeCell(indexPath))
        cell->setSelected(true);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool)
{
    if (TableViewCell* cell = madeCell(indexPath))
        cell->setSelected(false);
    // selectRowAtIndexPath passes *selected_ itself, so indexPath must not be read after the
    // reset.
    if (selected_ == indexPath)
        selected_.reset();
}

TableViewCell* TableView::madeCell(const IndexPath& indexPath) const
{
    for (const Row& row : rows_) {
        if (row.indexPath == indexPath)
            return row.cell;
    }
    return nullptr;
}

void TableView::tapRowAtIndexPath(const IndexPath& indexPath)
{
    // Turns away index paths the table does not have; a row out of view gets its cell here.
    if (!cellForRowAtIndexPath(indexPath))
        return;
    selectRowAtIndexPath(indexPath);
    // Told last, so that indexPathForSelectedRow already gives this row inside the callback.
    if (delegate_)
        delegate_->tableViewDidSelectRowAtIndexPath(*this, indexPath);
}

void TableView::setEditing(bool editing, bool)
{
    editing_ = editing;
    if (dataSource_) {
        // Rows without a cell get their controls from makeCell, which reads editing_ then.
        for (const Row& row : rows_) {
            if (row.cell)
                applyEditingControls(row);
        }
    }
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath)
{
    const QRectF frame = rectForRowAtIndexPath(indexPath);
    // Half the height as margin around the centre brings in the whole row: for one of 44 at 440,
    // the centre 462 with a margin of 22 spans 440 to 484.
    scroll_->ensureVisible(int(frame.center().x()), int(frame.center().y()), 0, int(frame.height() / 2));
}

void TableView::layoutSubviews()
{
    scroll_->setGeometry(rect());
    // A new height alone needs only more cells, unless it makes the scroll bar come or go, which
    // changes contentWidth.
    if (!loaded_ || std::abs(content_->width() - contentWidth()) > 0.5)
        reloadData();
    else
        makeShownCells();
}

TableViewCell* TableView::cellAncestor(QWidget* widget) const
{
    for (QWidget* up = widget; up && up != content_; up = up->parentWidget()) {
        // The widget may be a label deep inside a cell. A cell that no row holds does not count.
        if (auto* cell = qobject_cast<TableViewCell*>(up); cell && indexPathForCell(cell))
            return cell;
    }
    return nullptr;
}

bool TableView::contentMouseEvent(QWidget* widget, QMouseEvent* event)
{
    const auto type = event->type();
    const QPointF point = event->globalPosition();
    TableViewCell* cell = cellAncestor(widget);
    if (type == QEvent::MouseButtonPress) {
        pressPoint_ = point;
        pressedCell_ = cell;
        reordering_.reset();
        if (cell && cell->reorderControl() && (widget == cell->reorderControl())) {
            for (const Row& row : rows_) {
                // A copy, whose frame stays at the starting place while the cell itself is moved.
                if (row.cell == cell)
                    reordering_ = row;
            }
            cell->raise();
            return true;
        }
        // A press on a reorder handle has returned before this, so dragging a row does not also
        // scroll the list.
        scroller_.handle(type, point);
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (!reordering_)
            return scroller_.handle(type, point);
        // Measured from the press and the starting frame, so nothing adds up over many moves:
        // pressed at 500 and now at 530, a row from 88 stands at 118. Global coordinates are
        // needed because the handle moves along with the drag.
        reordering_->cell->setFrame(reordering_->frame.translated(0, point.y() - pressPoint_.y()));
        return true;
    }
    if (reordering_) {
        finishReorder(reordering_->frame.center().y() + point.y() - pressPoint_.y());
        return true;
    }
    // What the scroller took as a scroll must not select a row as well.
    if (scroller_.handle(type, point)) {
        pressedCell_.clear();
        return true;
    }
    // pressedCell_ becomes null if the cell is destroyed between press and release. The distance
    // is the sum of both axes: 5 across and 2 down make 7, still a tap; 5 and 3 make 8, no longer
    // one.
    const bool tap = pressedCell_ && pressedCell_ == cell && (point - pressPoint_).manhattanLength() < kTapSlop;
    pressedCell_.clear();
    if (tap && !editing_) {
        if (auto indexPath = indexPathForCell(cell))
            tapRowAtIndexPath(*indexPath);
    }
    return false;
}

// The dragged row goes to the place of the row under its centre (within its section).
void TableView::finishReorder(double y)
{
    const Row from = *reordering_;
    reordering_.reset();
    IndexPath to = from.indexPath;
    for (const Row& row : rows_) {
        // The bottom edge belongs to the next row, so no two rows match. With rows of 44 from 0,
        // row 0 dragged down by 100 has its centre at 122 and goes to row 2 (88 to 132). Over a
        // header or another section nothing matches, and the row keeps its place.
        if (row.indexPath.section == from.indexPath.section && y >= row.frame.top() && y < row.frame.bottom())
            to = row.indexPath;
    }
    // Dropped below all content, the row becomes the last of its own section.
    if (y >= content_->height() && !rows_.empty())
        to = {from.indexPath.section, numberOfRowsInSection(from.indexPath.section) - 1};
    if (to != from.indexPath && dataSource_)
        dataSource_->tableViewMoveRowAtIndexPath(*this, from.indexPath, to);
    // Needed even when nothing moved, as it puts the dragged cell back into its frame.
    reloadData();
}

/*
 * Turns the data source's sections and items into a list of frames, then makes cells for the
 * frames it needs. reloadData() gets the frames from its own line wrapping or from a layout
 * object, and sizes the content to hold them. After that, makeCellsIn() runs on each reload and
 * scroll step and fills in missing cells through the data source. Cells stay with their items
 * until the next reload returns them to the reuse queue. Selection is kept as an index path, so it
 * also reaches cells made later.
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/ViewAnimation.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// A press may wander less than this, across plus down, and still be a tap: 5 across and 2 down
// make 7 and count, 5 and 3 make 8 and don't.
constexpr double kTapSlop = 8;
}

CollectionView::CollectionView(QWidget* parent) : ScrollingListView(parent)
{
    for (QScrollBar* bar : {scroll_->verticalScrollBar(), scroll_->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { makeCellsIn(cellArea()); });
}

CollectionView::~CollectionView() = default;

void CollectionView::registerCellForReuseIdentifier(const QString& identifier, CellFactory factory)
{
    // The queue holds raw pointers, so the factory's unique_ptr is released here and the queue
    // gives the cell a parent that owns it. The identifier is stamped on the cell first.
    reuse_.registerFactory(identifier, [factory = std::move(factory)](const QString& reuseIdentifier) -> View* {
        auto cell = factory();
        cell->setReuseIdentifier(reuseIdentifier);
        return cell.release();
    });
}

CollectionViewCell* CollectionView::dequeueReusableCellWithReuseIdentifier(const QString& identifier, const IndexPath&)
{
    auto* cell = static_cast<CollectionViewCell*>(reuse_.dequeue(identifier));
    if (cell)
        cell->prepareForReuse();
    return cell;
}

int CollectionView::numberOfItemsInSection(int section) const
{
    return section >= 0 && section < int(itemCounts_.size()) ? itemCounts_[section] : 0;
}

// The flow is laid out as if scrolling vertically; scrolling horizontally, every size,
// point and inset is transposed on the way in and out.
void CollectionView::reloadData()
{
    if (layout_) {
        reloadFromLayout();
        return;
    }
    // Goes first so that the data source can get these same cells back from the queue while the
    // new items are filled in.
    reuse_.recycleAll();
    items_.clear();
    selected_.reset();
    itemCounts_.clear();
    const bool transposed = scrollDirection_ == ScrollDirection::Horizontal;
    auto flow = [transposed](QSizeF size) { return transposed ? size.transposed() : size; };
    // QMarginsF takes left, top, right, bottom, so swapping the axes turns left into top and right
    // into bottom.
    const QMarginsF inset = transposed
        ? QMarginsF(sectionInset_.top(), sectionInset_.left(), sectionInset_.bottom(), sectionInset_.right())
        : sectionInset_;
    const double width = std::max(1.0, flow(QSizeF(size())).width());
    double y = 0;
    const int sections = dataSource_ ? dataSource_->numberOfSectionsInCollectionView(*this) : 0;
    for (int section = 0; section < sections; ++section) {
        y += inset.top();
        double x = inset.left();
        double lineHeight = 0;
        const int count = dataSource_->collectionViewNumberOfItemsInSection(*this, section);
        itemCounts_.push_back(count);
        for (int item = 0; item < count; ++item) {
            const IndexPath indexPath{section, item};
            QSizeF itemSize = delegate_ ? delegate_->collectionViewSizeForItemAtIndexPath(*this, indexPath) : QSizeF();
            if (itemSize.isEmpty())
                itemSize = itemSize_;
            const QSizeF size = flow(itemSize);
            // An item at the start of a line stays there even when it is too wide. In a width of
            // 320 without insets, 100-wide items spaced by 10 start at 0, 110 and 220; the third
            // ends exactly at 320 and fits, and the fourth, at 330, wraps.
            if (x > inset.left() && x + size.width() > width - inset.right()) {
                x = inset.left();
                y += lineHeight + lineSpacing_;
                lineHeight = 0;
            }
            // The position was worked out in flow axes and is swapped back here, while itemSize
            // was never transposed.
            items_.push_back({indexPath, nullptr, QRectF(transposed ? QPointF(y, x) : QPointF(x, y), itemSize)});
            x += size.width() + interitemSpacing_;
            lineHeight = std::max(lineHeight, size.height());
        }
        y += lineHeight + inset.bottom();
    }
    content_->resize(flow(QSizeF(width, y)).toSize());
    makeCellsIn(cellArea());
}

void CollectionView::setCollectionViewLayout(CollectionViewLayout* layout)
{
    layout_ = layout;
    scroller_.setOrientations(layout ? Qt::Horizontal | Qt::Vertical : Qt::Orientations(Qt::Vertical));
    if (layout) {
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    reloadData();
}

void CollectionView::reloadFromLayout()
{
    reuse_.recycleAll();
    items_.clear();
    selected_.reset();
    itemCounts_.clear();
    sectionStarts_.clear();
    layout_->prepareLayout();
    const int sections = dataSource_ ? dataSource_->numberOfSectionsInCollectionView(*this) : 0;
    for (int section = 0; section < sections; ++section) {
        const int count = dataSource_->collectionViewNumberOfItemsInSection(*this, section);
        itemCounts_.push_back(count);
        sectionStarts_.push_back(items_.size());
        for (int item = 0; item < count; ++item) {
            const IndexPath indexPath{section, item};
            const auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath);
            // An unplaced item still takes its slot, with an empty frame, because itemAt() counts
            // rows from the section's start.
            items_.push_back({indexPath, nullptr, attributes ? attributes->frame() : QRectF()});
        }
    }
    content_->resize(layout_->collectionViewContentSize().toSize());
    makeCellsIn(cellArea());
}

CollectionView::Item* CollectionView::itemAt(const IndexPath& indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= int(sectionStarts_.size()) || indexPath.row < 0
        || indexPath.row >= itemCounts_[indexPath.section])
        return nullptr;
    // If section 0 has 3 items, section 1 starts at 3 and its row 2 is items_[5].
    return &items_[sectionStarts_[indexPath.section] + indexPath.row];
}

QRectF CollectionView::cellArea() const
{
    const QRectF shown(contentOffset(), QSizeF(size()));
    // At offset (0, 0) a 300 by 400 view asks the layout for x from -300 to 600 and y from -400 to
    // 800.
    return layout_ ? shown.adjusted(-width(), -height(), width(), height()) : shown;
}

void CollectionView::makeCellsIn(const QRectF& area)
{
    if (layout_) {
        for (const CollectionViewLayoutAttributes& attributes : layout_->layoutAttributesForElementsInRect(area)) {
            Item* item = itemAt(attributes.indexPath);
            if (item && !item->cell)
                makeCell(*item);
        }
        return;
    }
    for (Item& item : items_) {
        if (!item.cell && item.frame.intersects(area))
            makeCell(item);
    }
}

CollectionViewCell* CollectionView::makeCell(Item& item)
{
    // Items outlive the reload that counted them, so the data source must still be set and alive
    // when scrolling gets here.
    CollectionViewCell* cell = dataSource_->collectionViewCellForItemAtIndexPath(*this, item.indexPath);
    if (!cell)
        return nullptr;
    item.cell = cell;
    // A dequeued cell is already inside: setting its parent again still goes through
    // every step of moving a widget.
    if (cell->parentWidget() != content_)
        cell->setParent(content_);
    cell->setFrame(item.frame);
    // A dequeued cell was deselected by prepareForReuse(), so only the selected one needs telling.
    if (selected_ == item.indexPath)
        cell->setSelected(true);
    cell->show();
    return cell;
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath)
{
    for (Item& item : items_) {
        if (item.indexPath == indexPath)
            return item.cell ? item.cell : makeCell(item);
    }
    return nullptr;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF& point) const
{
    for (const Item& item : items_) {
        if (item.frame.contains(point))
            return item.indexPath;
    }
    return std::nullopt;
}

void CollectionView::setScrollDirection(ScrollDirection direction)
{
    scrollDirection_ = direction;
    const bool horizontal = direction == ScrollDirection::Horizontal;
    scroller_.setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
    // A bar scrolls by dragging alone, like the vertical lists without room for a scroll bar.
    scroll_->setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    reloadData();
}

void CollectionView::markSelected(const IndexPath& indexPath)
{
    selected_ = indexPath;
    for (const Item& item : items_) {
        if (item.cell)
            item.cell->setSelected(item.indexPath == indexPath);
    }
}

void CollectionView::tapItemAtIndexPath(const IndexPath& indexPath)
{
    markSelected(indexPath);
    // Makes the cell if need be, so an item off screen can be tapped too; a path without a cell
    // isn't reported.
    if (delegate_ && cellForItemAtIndexPath(indexPath))
        delegate_->collectionViewDidSelectItemAtIndexPath(*this, indexPath);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated, ScrollPosition position)
{
    // Comes before the scroll, because cells made on the way read selected_ in makeCell().
    markSelected(indexPath);
    scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated)
{
    const Item* item = itemAt(indexPath);
    // Only a layout reload fills sectionStarts_, so the flow looks its item up by path.
    if (!item && !layout_) {
        for (const Item& candidate : items_)
            if (candidate.indexPath == indexPath)
                item = &candidate;
    }
    if (!item)
        return;
    // An item centred at 500 in a view 300 wide puts the left edge at 350.
    if (position == ScrollPosition::CenteredHorizontally)
        scrollHorizontallyTo(item->frame.center().x() - width() / 2.0, animated);
    else if (position == ScrollPosition::Left)
        scrollHorizontallyTo(item->frame.left(), animated);
}

void CollectionView::scrollHorizontallyTo(double left, bool animated)
{
    QScrollBar* bar = scroll_->horizontalScrollBar();
    // Clamped up front so that the animation uses its whole time: from 0 towards 900 with a
    // maximum of 600, the bar would otherwise stop after two thirds of the progress.
    const int to = std::clamp(int(std::lround(left)), bar->minimum(), bar->maximum());
    if (!animated) {
        bar->setValue(to);
        return;
    }
    const int from = bar->value();
    QPointer<QScrollBar> target(bar);
    ViewAnimation::animate(this, 0.3, [target, from, to](double progress) {
        if (target)
            target->setValue(from + int(std::lround((to - from) * progress)));
    });
}

QPoint CollectionView::contentOffset() const
{
    return {scroll_->horizontalScrollBar()->value(), scroll_->verticalScrollBar()->value()};
}

void CollectionView::layoutSubviews()
{
    scroll_->setGeometry(rect());
    if (layout_) {
        makeCellsIn(cellArea());
        return;
    }
    const bool horizontal = scrollDirection_ == ScrollDirection::Horizontal;
    // Wrapping depends only on the size across the scroll direction, so a change along it keeps
    // the frames.
    if (horizontal ? std::abs(content_->height() - height()) > 0.5 : std::abs(content_->width() - width()) > 0.5)
        reloadData();
}

bool CollectionView::contentMouseEvent(QWidget*, QMouseEvent* event)
{
    const auto type = event->type();
    const QPointF global = event->globalPosition();
    const auto itemAt = [this, global] { return indexPathForItemAtPoint(content_->mapFromGlobal(global)); };
    if (type == QEvent::MouseButtonPress) {
        pressPoint_ = global;
        pressedItem_ = itemAt();
        scroller_.handle(type, global);
        return false;
    }
    // Once the scroller takes an event, the press counts as a drag and can no longer become a tap.
    if (scroller_.handle(type, global)) {
        pressedItem_.reset();
        return true;
    }
    if (type == QEvent::MouseMove)
        return false;
    const std::optional<IndexPath> pressed = std::exchange(pressedItem_, std::nullopt);
    // The item is looked up again at release, since the content may have moved under a still
    // finger.
    if (pressed && (global - pressPoint_).manhattanLength() < kTapSlop && itemAt() == pressed)
        tapItemAtIndexPath(*pressed);
    return false;
}

#include "platform/ui/CollectionView.h"

#include "platform/ui/CollectionViewCell.h"

#include <QMouseEvent>
#include <QScrollArea>

namespace {
constexpr double kTapSlop = 8;
}

CollectionView::CollectionView(QWidget* parent) : ScrollingListView(parent) {}

CollectionView::~CollectionView() = default;

void CollectionView::registerCellForReuseIdentifier(const QString& identifier, CellFactory factory)
{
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

void CollectionView::reloadData()
{
    reuse_.recycleAll();
    items_.clear();
    itemCounts_.clear();
    const double width = std::max(1.0, double(this->width()));
    double y = 0;
    const int sections = dataSource_ ? dataSource_->numberOfSectionsInCollectionView(*this) : 0;
    for (int section = 0; section < sections; ++section) {
        y += sectionInset_.top();
        double x = sectionInset_.left();
        double lineHeight = 0;
        const int count = dataSource_->collectionViewNumberOfItemsInSection(*this, section);
        itemCounts_.push_back(count);
        for (int item = 0; item < count; ++item) {
            const IndexPath indexPath{section, item};
            QSizeF size = delegate_ ? delegate_->collectionViewSizeForItemAtIndexPath(*this, indexPath) : QSizeF();
            if (size.isEmpty())
                size = itemSize_;
            if (x > sectionInset_.left() && x + size.width() > width - sectionInset_.right()) {
                x = sectionInset_.left();
                y += lineHeight + lineSpacing_;
                lineHeight = 0;
            }
            CollectionViewCell* cell = dataSource_->collectionViewCellForItemAtIndexPath(*this, indexPath);
            if (cell) {
                items_.push_back({indexPath, cell, QRectF(QPointF(x, y), size)});
                cell->setParent(content_);
                cell->setFrame(items_.back().frame);
                cell->show();
            }
            x += size.width() + interitemSpacing_;
            lineHeight = std::max(lineHeight, size.height());
        }
        y += lineHeight + sectionInset_.bottom();
    }
    content_->resize(int(width), int(y));
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const
{
    for (const Item& item : items_) {
        if (item.indexPath == indexPath)
            return item.cell;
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

void CollectionView::tapItemAtIndexPath(const IndexPath& indexPath)
{
    for (const Item& item : items_)
        item.cell->setSelected(item.indexPath == indexPath);
    if (delegate_ && cellForItemAtIndexPath(indexPath))
        delegate_->collectionViewDidSelectItemAtIndexPath(*this, indexPath);
}

void CollectionView::layoutSubviews()
{
    scroll_->setGeometry(rect());
    if (std::abs(content_->width() - width()) > 0.5)
        reloadData();
}

bool CollectionView::contentMouseEvent(QWidget*, QMouseEvent* event)
{
    const auto type = event->type();
    const QPointF global = event->globalPosition();
    if (type == QEvent::MouseButtonPress) {
        pressPoint_ = global;
        scroller_.handle(type, global);
        return false;
    }
    if (scroller_.handle(type, global))
        return true;
    if (type == QEvent::MouseMove)
        return false;
    if ((global - pressPoint_).manhattanLength() < kTapSlop) {
        if (auto indexPath = indexPathForItemAtPoint(content_->mapFromGlobal(global)))
            tapItemAtIndexPath(*indexPath);
    }
    return false;
}

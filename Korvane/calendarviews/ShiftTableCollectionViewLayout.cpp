/*
 * Places square cells from two counts, with people as sections and days as items. The counts take
 * effect on the cell lookups at the next prepareLayout, while the content size follows them at
 * once.
 */
#include "Korvane/calendarviews/ShiftTableCollectionViewLayout.h"

#include <algorithm>

void ShiftTableCollectionViewLayout::prepareLayout()
{
    const QSizeF size(kItemSide, kItemSide);
    std::vector<std::vector<CollectionViewLayoutAttributes>> rows;
    // A negative count must become 0 before the cast, which would otherwise turn it into a huge
    // size.
    rows.reserve(size_t(std::max(0, userCount_)));
    for (int user = 0; user < userCount_; ++user) {
        std::vector<CollectionViewLayoutAttributes> row;
        row.reserve(size_t(std::max(0, dayCount_)));
        for (int day = 0; day < dayCount_; ++day)
            row.push_back({IndexPath::forItem(day, user),
                           QPointF(kItemSide / 2 + kItemSide * day, kItemSide / 2 + kItemSide * user), size});
        rows.push_back(std::move(row));
    }
    elements_ = std::move(rows);
}

QSizeF ShiftTableCollectionViewLayout::collectionViewContentSize() const
{
    return QSizeF(std::max(0, dayCount_) * kItemSide, std::max(0, userCount_) * kItemSide);
}

std::optional<CollectionViewLayoutAttributes> ShiftTableCollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    // Before the first preparation, or outside the grid, there is no answer instead of an invalid
    // access.
    if (!elements_ || indexPath.section < 0 || indexPath.section >= int(elements_->size()))
        return std::nullopt;
    const auto& row = (*elements_)[size_t(indexPath.section)];
    if (indexPath.item() < 0 || indexPath.item() >= int(row.size()))
        return std::nullopt;
    return row[size_t(indexPath.item())];
}

std::vector<CollectionViewLayoutAttributes> ShiftTableCollectionViewLayout::layoutAttributesForElementsInRect(
    const QRectF& rect) const
{
    std::vector<CollectionViewLayoutAttributes> found;
    if (!elements_)
        return found;
    for (const auto& row : *elements_)
        for (const CollectionViewLayoutAttributes& attributes : row)
            if (attributes.frame().intersects(rect))
                found.push_back(attributes);
    return found;
}

#pragma once

#include "platform/ui/CollectionViewLayout.h"

#include <optional>
#include <vector>

// The shift table's grid: a row of 45-point square cells per person, a column per day.
// Every cell's attributes are computed once per preparation; the rectangle query scans
// them row by row.
class ShiftTableCollectionViewLayout : public CollectionViewLayout {
public:
    static constexpr double kItemSide = 45;

    int userCount() const { return userCount_; }
    void setUserCount(int count) { userCount_ = count; }
    int dayCount() const { return dayCount_; }
    void setDayCount(int count) { dayCount_ = count; }
    // None until the first preparation.
    const std::optional<std::vector<std::vector<CollectionViewLayoutAttributes>>>& elements() const
    {
        return elements_;
    }

    void prepareLayout() override;
    QSizeF collectionViewContentSize() const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const override;

private:
    std::optional<std::vector<std::vector<CollectionViewLayoutAttributes>>> elements_;
    int userCount_ = 0;
    int dayCount_ = 0;
};

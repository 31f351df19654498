#pragma once

#include "platform/ui/CollectionViewLayoutAttributes.h"

#include <optional>
#include <vector>

// A layout of its own for a collection view, in place of the flow: the view asks it to
// prepare on every reload, then for the content's size, for an item's attributes and for
// the attributes of every item in a rectangle (the cells it has to show).
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    virtual void prepareLayout() = 0;
    virtual QSizeF collectionViewContentSize() const = 0;
    // None for an item the layout does not place.
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const = 0;
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const = 0;
};

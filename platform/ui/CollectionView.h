#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollingListView.h"

#include <QMarginsF>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CollectionView;
class CollectionViewCell;
class CollectionViewLayout;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    virtual CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                     const IndexPath& indexPath) = 0;
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    // An empty size means the layout's itemSize.
    virtual QSizeF collectionViewSizeForItemAtIndexPath(CollectionView&, const IndexPath&) { return {}; }
};

// Items in a flow layout inside a kinetic scroll area: scrolling vertically, items go left
// to right, wrapping into lines, sections one under another; scrolling horizontally,
// items go top to bottom, wrapping into columns, sections side by side. Cells come by
// reuse identifier, only for the items in and near the visible part (a grid may hold
// thousands), more as it scrolls, and for any item asked for; a tap selects an item and
// tells the delegate.
class CollectionView : public ScrollingListView {
    Q_OBJECT
public:
    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    CollectionViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(CollectionViewDataSource* dataSource) { dataSource_ = dataSource; }
    CollectionViewDelegate* delegate() const { return delegate_; }
    void setDelegate(CollectionViewDelegate* delegate) { delegate_ = delegate; }

    enum class ScrollDirection { Vertical, Horizontal };
    ScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(ScrollDirection direction);

    QSizeF itemSize() const { return itemSize_; }
    void setItemSize(const QSizeF& size) { itemSize_ = size; }
    void setMinimumInteritemSpacing(double spacing) { interitemSpacing_ = spacing; }
    void setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing; }
    void setSectionInset(const QMarginsF& inset) { sectionInset_ = inset; }
    // A layout object in place of the flow (not owned; it must outlive its use here): the
    // content scrolls both ways and its cells are made for the layout's rectangle queries.
    // nullptr goes back to the flow.
    CollectionViewLayout* collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(CollectionViewLayout* layout);

    using CellFactory = std::function<std::unique_ptr<CollectionViewCell>()>;
    void registerCellForReuseIdentifier(const QString& identifier, CellFactory factory);
    // nullptr when the identifier was never registered.
    CollectionViewCell* dequeueReusableCellWithReuseIdentifier(const QString& identifier, const IndexPath& indexPath);

    void reloadData();
    int numberOfItemsInSection(int section) const;
    // The item's cell, made now when it has none yet.
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF& point) const;
    // Taps an item as a user would.
    void tapItemAtIndexPath(const IndexPath& indexPath);
    // Selects an item without telling the delegate (what code does, not the user), and
    // scrolls it to the middle of the visible part when asked.
    enum class ScrollPosition { None, CenteredHorizontally, Left };
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, ScrollPosition position);
    // Scrolls sideways so that the item is in the middle, or its column at the left edge.
    void scrollToItemAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);
    QPoint contentOffset() const;

protected:
    void layoutSubviews() override;
    bool contentMouseEvent(QWidget* widget, QMouseEvent* event) override;

private:
    struct Item;
    void markSelected(const IndexPath& indexPath);
    // Where cells are made: what is shown. A flow makes the rest as it scrolls into view;
    // a layout keeps a screenful around it on every side ready for two-way drags.
    QRectF cellArea() const;
    void makeCellsIn(const QRectF& area);
    void reloadFromLayout();
    Item* itemAt(const IndexPath& indexPath);
    CollectionViewCell* makeCell(Item& item);
    void scrollHorizontallyTo(double left, bool animated);

    struct Item {
        IndexPath indexPath;
        CollectionViewCell* cell;
        QRectF frame;
    };
    CollectionViewDataSource* dataSource_ = nullptr;
    CollectionViewDelegate* delegate_ = nullptr;
    ScrollDirection scrollDirection_ = ScrollDirection::Vertical;
    QSizeF itemSize_{50, 50};
    double interitemSpacing_ = 10;
    double lineSpacing_ = 10;
    QMarginsF sectionInset_;
    CollectionViewLayout* layout_ = nullptr;
    // Where each section's items begin in items_.
    std::vector<size_t> sectionStarts_;
    std::vector<Item> items_;
    std::vector<int> itemCounts_;
    std::optional<IndexPath> selected_;
    QPointF pressPoint_;
    // The item under the finger since its press, until the release that may tap it. The
    // filter sees a release once for each widget it passes through on its way up, so only
    // the first may tap.
    std::optional<IndexPath> pressedItem_;
};

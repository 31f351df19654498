#pragma once

#include "Korvane/editing/EmojiCatalog.h"
#include "Korvane/editing/FloatingPanelViewController.h"
#include "Korvane/editing/IconSelectViewControllerDelegate.h"
#include "Korvane/editing/RecentEmojiList.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class QPushButton;
class View;

// The emoji picker, a bottom sheet over the note editor: a bar of groups (the recently
// used emoji first, then one per category) over a grid of the chosen group's emoji. A pick
// goes to the delegate, joins the recent list when it came from a category, and closes
// the sheet 0.15 s later; the action button offers to delete the editor's icon instead.
class IconSelectViewController : public FloatingPanelViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("IconSelectViewController");
    static inline const QString kHistoryImage = QStringLiteral("ic_history");
    static constexpr double kCloseDelay = 0.15;

    IconSelectViewController();
    static void registerScene();
    static std::unique_ptr<IconSelectViewController> viewController();

    IconSelectViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(IconSelectViewControllerDelegate* delegate) { delegate_ = delegate; }
    // Where the emoji lists are read from (the main bundle unless told); set before the
    // view loads.
    void setPropertyListReader(EmojiCatalog::PropertyListReader reader) { reader_ = std::move(reader); }

    CollectionView* iconCollectionView() const { return iconCollectionView_.data(); }
    CollectionView* groupCollectionView() const { return groupCollectionView_.data(); }
    View* footerLineView() const { return footerLineView_.data(); }
    const std::vector<QStringList>& emojiList() const { return emojiList_; }
    const QStringList& categories() const { return categories_; }
    const QStringList& recentUsedEmoji() const { return recent_.emoji(); }
    int groupIndex() const { return groupIndex_; }

    virtual void loadEmojiList();
    virtual void showIconActions();
    void actionButtonTapped();

    int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                             const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    QSizeF collectionViewSizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void layoutContentView() override;

private:
    void setUpGroupBar();
    void setUpGrid();
    void setUpActionButton();
    void selectGroup(int index);
    void pickEmoji(const IndexPath& indexPath);

    WeakDelegate<IconSelectViewControllerDelegate> delegate_;
    // None: the main bundle's catalog.
    EmojiCatalog::PropertyListReader reader_;
    QPointer<CollectionView> iconCollectionView_;
    QPointer<CollectionView> groupCollectionView_;
    QPointer<View> footerLineView_;
    QPointer<QPushButton> actionButton_;
    std::vector<QStringList> emojiList_{QStringList()};
    QStringList categories_;
    RecentEmojiList recent_;
    int groupIndex_ = 0;
    bool picked_ = false;
};

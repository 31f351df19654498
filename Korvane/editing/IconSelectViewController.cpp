/*
 * Runs a two-level emoji chooser in which one object feeds and hears both collection views,
 * telling them apart by address. loadEmojiList fills emojiList_, one list per group, and
 * groupIndex_ says which of them the grid shows. A tap in the bar changes that index and reloads
 * the grid; a tap in the grid sends the emoji to the delegate and closes the sheet after a short
 * delay. The lists must be loaded before the views ask for their items, so viewDidLoad does that
 * itself.
 */
#include "Korvane/editing/IconSelectViewController.h"

#include "Korvane/editing/EmojiLabel.h"
#include "Korvane/editing/IconGenreCell.h"
#include "Korvane/editing/IconInputCell.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"

#include <QPushButton>

#include <algorithm>
#include <mutex>

namespace {
// Indexes into emojiList_ and items of the group bar alike: the recent emoji lie at 0, the
// catalog's groups from 1 on.
constexpr int kHistoryGroup = 0;
constexpr int kFirstCategoryGroup = 1;
constexpr double kItemSide = 50;
constexpr double kTopBarHeight = 44;
constexpr double kFooterLineHeight = 1;
constexpr double kActionButtonWidth = 56;
const QMarginsF kGridInset(10, 10, 10, 10);

// The group bar's cells fill the screen's width a little better on wider phones.
double groupCellWidth()
{
    // The widest limit is tested first, so each screen stops at the first one it reaches: 430
    // points give 55, 390 give 50 and 360 give 49.
    const double screenWidth = Screen::mainBoundsSize().width();
    if (screenWidth >= 414)
        return 55;
    if (screenWidth >= 375)
        return 50;
    return 49;
}
} // namespace

IconSelectViewController::IconSelectViewController() = default;

void IconSelectViewController::registerScene()
{
    static std::once_flag once;
    // The storyboard gets the factory once, however often and from whichever thread this is
    // called.
    std::call_once(once, [] {
        Storyboard::storyboardWithName(QStringLiteral("Main")).registerScene(kSceneIdentifier, [] {
            return std::make_unique<IconSelectViewController>();
        });
    });
}

std::unique_ptr<IconSelectViewController> IconSelectViewController::viewController()
{
    // Instantiating by identifier needs the scene, so it is registered here even when the caller
    // has not done it.
    registerScene();
    return Storyboard::storyboardWithName(QStringLiteral("Main"))
        .instantiateViewController<IconSelectViewController>(kSceneIdentifier);
}

void IconSelectViewController::viewDidLoad()
{
    FloatingPanelViewController::viewDidLoad();
    footerLineView_ = new View(contentView());
    footerLineView_->setBackgroundColor(view()->tintColor());
    setUpGroupBar();
    setUpGrid();
    setUpActionButton();
    // Must come before the selection below, because it decides groupIndex_, the group to start on.
    loadEmojiList();
    // The first layout pass loads both collections, once their sizes are known.
    groupCollectionView_->selectItemAtIndexPath({0, groupIndex_}, true,
                                                CollectionView::ScrollPosition::CenteredHorizontally);
}

void IconSelectViewController::setUpGroupBar()
{
    groupCollectionView_ = new CollectionView(contentView());
    groupCollectionView_->setScrollDirection(CollectionView::ScrollDirection::Horizontal);
    groupCollectionView_->setMinimumInteritemSpacing(0);
    groupCollectionView_->setMinimumLineSpacing(0);
    groupCollectionView_->registerCellForReuseIdentifier(IconGenreCell::kReuseIdentifier,
                                                         [] { return std::make_unique<IconGenreCell>(); });
    groupCollectionView_->setDataSource(this);
    groupCollectionView_->setDelegate(this);
}

void IconSelectViewController::setUpGrid()
{
    iconCollectionView_ = new CollectionView(contentView());
    iconCollectionView_->setItemSize(QSizeF(kItemSide, kItemSide));
    iconCollectionView_->setSectionInset(kGridInset);
    iconCollectionView_->registerCellForReuseIdentifier(IconInputCell::kReuseIdentifier,
                                                        [] { return std::make_unique<IconInputCell>(); });
    iconCollectionView_->setDataSource(this);
    iconCollectionView_->setDelegate(this);
    // The sheet tracks the grid, not the group bar, so a vertical drag is shared between the sheet
    // and the emoji list.
    setScrollView(iconCollectionView_->scrollArea());
}

void IconSelectViewController::setUpActionButton()
{
    actionButton_ = new QPushButton(QStringLiteral("•••"), contentView());
    actionButton_->setFlat(true);
    actionButton_->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; font-size: 18px; }").arg(view()->tintColor().name()));
    connect(actionButton_, &QPushButton::clicked, this, &IconSelectViewController::actionButtonTapped);
}

void IconSelectViewController::layoutContentView()
{
    const double width = contentView()->width();
    const double barTop = kHandleHeight;
    // The bar starts under the handle at 24 and is 50 high, the line takes 1, so the grid starts
    // at 75. With a content height of 800 the grid is 725 high; when the content is shorter than
    // 75 its height stops at 0 instead of going negative.
    const double gridTop = barTop + kItemSide + kFooterLineHeight;
    groupCollectionView_->setFrame(QRectF(0, barTop, width - kActionButtonWidth, kItemSide));
    actionButton_->setGeometry(QRectF(width - kActionButtonWidth, barTop, kActionButtonWidth, kItemSide).toRect());
    footerLineView_->setFrame(QRectF(0, barTop + kItemSide, width, kFooterLineHeight));
    iconCollectionView_->setFrame(QRectF(0, gridTop, width, std::max(0.0, contentHeight() - gridTop)));
}

void IconSelectViewController::loadEmojiList()
{
    emojiList_.clear();
    const EmojiCatalog catalog = reader_ ? EmojiCatalog::read(reader_) : EmojiCatalog::mainBundleCatalog();
    categories_ = catalog.categories();
    recent_ = RecentEmojiList::load();
    // A copy of the recent list, always put first even when it is empty, so that the catalog's
    // groups keep their indexes from 1. An emoji remembered later changes recent_ but not the grid
    // on show.
    emojiList_.push_back(recent_.emoji());
    emojiList_.insert(emojiList_.end(), catalog.groups().begin(), catalog.groups().end());
    // Without any category the first one is not there to start on: the history is.
    const int start = recent_.emoji().isEmpty() ? kFirstCategoryGroup : kHistoryGroup;
    // With no recent emoji and 8 groups the list has 9 entries and min(1, 8) starts on group 1.
    // With no groups it has one entry and min(1, 0) falls back to 0, so groupIndex_ stays a valid
    // index.
    groupIndex_ = std::min(start, int(emojiList_.size()) - 1);
}

int IconSelectViewController::collectionViewNumberOfItemsInSection(CollectionView& collectionView, int)
{
    if (&collectionView == groupCollectionView_)
        return int(emojiList_.size());
    // Valid even before loadEmojiList has run: emojiList_ starts out with one empty list and
    // groupIndex_ with 0.
    return int(emojiList_[groupIndex_].size());
}

CollectionViewCell* IconSelectViewController::collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                   const IndexPath& indexPath)
{
    const int item = indexPath.item();
    if (&collectionView == groupCollectionView_) {
        auto* cell = static_cast<IconGenreCell*>(
            collectionView.dequeueReusableCellWithReuseIdentifier(IconGenreCell::kReuseIdentifier, indexPath));
        if (item == kHistoryGroup)
            cell->showTemplateImage(kHistoryImage);
        else
            cell->showEmoji(emojiList_[item].value(0));
        // Cells are reused, so the mark is set or taken away each time; otherwise a recycled cell
        // could keep the mark of another group.
        cell->setSelected(item == groupIndex_);
        return cell;
    }
    auto* cell = static_cast<IconInputCell*>(
        collectionView.dequeueReusableCellWithReuseIdentifier(IconInputCell::kReuseIdentifier, indexPath));
    // Takes the text from the same list that gave the item count, so groupIndex_ and the grid's
    // contents have to change together, as selectGroup does.
    cell->emojiLabel()->setText(emojiList_[groupIndex_].value(item));
    return cell;
}

QSizeF IconSelectViewController::collectionViewSizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath&)
{
    if (&collectionView == groupCollectionView_)
        return QSizeF(groupCellWidth(), kItemSide);
    return QSizeF(kItemSide, kItemSide);
}

void IconSelectViewController::collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView,
                                                                      const IndexPath& indexPath)
{
    if (&collectionView == groupCollectionView_)
        selectGroup(indexPath.item());
    else
        pickEmoji(indexPath);
}

void IconSelectViewController::selectGroup(int index)
{
    // Set before the reload, since the grid's count and cells are read through groupIndex_.
    groupIndex_ = index;
    groupCollectionView_->selectItemAtIndexPath({0, index}, true, CollectionView::ScrollPosition::CenteredHorizontally);
    iconCollectionView_->reloadData();
}

void IconSelectViewController::pickEmoji(const IndexPath& indexPath)
{
    // The sheet is already on its way out; a second tap must not send a second emoji.
    if (picked_)
        return;
    // Nothing sets this back, so one picker sends at most one emoji. It is set even when the cell
    // turns out to be missing or empty: nothing is sent then, but the sheet still closes.
    picked_ = true;
    auto* cell = static_cast<IconInputCell*>(iconCollectionView_->cellForItemAtIndexPath(indexPath));
    const QString emoji = cell ? cell->emojiLabel()->text() : QString();
    if (!emoji.isEmpty()) {
        // A pick from the recent group is already in the list, so it is not remembered again.
        if (groupIndex_ != kHistoryGroup)
            recent_.remember(emoji);
        if (delegate_)
            delegate_->emojiSelected(emoji);
    }
    DispatchQueue::main().after(kCloseDelay, this, [this] { removePanel(); });
}

void IconSelectViewController::actionButtonTapped()
{
    showIconActions();
}

void IconSelectViewController::showIconActions()
{
    auto sheet = AlertController::alertControllerWithTitle(ViewControllerConveniences::localized("SelectAction"), {},
                                                           AlertController::Style::ActionSheet);
    sheet->addAction(
        {ViewControllerConveniences::localized("DeleteIcon"), AlertController::Action::Style::Destructive, [this] {
             // The delegate hears of the deletion before the sheet starts to go; Cancel leaves
             // both the icon and the picker as they are.
             if (delegate_)
                 delegate_->iconDeleted();
             removePanel();
         }});
    sheet->addAction({ViewControllerConveniences::localized("Cancel"), AlertController::Action::Style::Cancel, {}});
    presentViewController(std::move(sheet), true);
}

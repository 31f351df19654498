/*
 * Fills a band of equal buttons, the first for erasing and the rest for one shift pattern each.
 * setUpButtonBand() prepares the collection view once, then dequeueButton() supplies a cell per
 * index path and loads it with its pattern. A null pattern stands for erasing throughout, from the
 * button's look to the value the delegate receives.
 */
#include "Korvane/editing/ShiftInputCell.h"

#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/editing/ShiftInputButton.h"
#include "platform/ui/BundleImage.h"
#include "platform/ui/SystemColor.h"

#include <QPixmap>

namespace {
const QSizeF kButtonSize(70, 46);
constexpr double kButtonSpacing = 4;
const QMarginsF kButtonsInset(12, 8, 12, 8);

// The erase button's mark: it has neither title nor pattern colour.
QPixmap eraseImage()
{
    QPixmap image = BundleImage::named(QStringLiteral("ic_erase"));
    // Two image pixels make one logical pixel, so an image 48 pixels wide takes up 24.
    image.setDevicePixelRatio(2);
    return image;
}
}

ShiftInputCell::ShiftInputCell(QWidget* parent)
    : CollectionViewCell(parent), shiftButton_(new ShiftInputButton(contentView()))
{
    shiftButton_->setShowsTouchWhenHighlighted(true);
    shiftButton_->setTitleColor(SystemColor::secondaryLabel(), ControlState::Highlighted | ControlState::Selected);
    setBackgroundColor(SystemColor::secondarySystemBackground);
    // The button carries the pattern, so this one connection serves the cell through every reuse.
    connect(shiftButton_, &ShiftInputButton::clicked, this, [this] { shiftInputButtonTapped(shiftButton_); });
}

void ShiftInputCell::setUpButtonBand(CollectionView& collectionView)
{
    collectionView.setBackgroundColor(SystemColor::secondarySystemBackground);
    collectionView.setItemSize(kButtonSize);
    collectionView.setMinimumInteritemSpacing(kButtonSpacing);
    collectionView.setMinimumLineSpacing(kButtonSpacing);
    collectionView.setSectionInset(kButtonsInset);
    collectionView.registerCellForReuseIdentifier(kReuseIdentifier, [] { return std::make_unique<ShiftInputCell>(); });
}

ShiftInputCell* ShiftInputCell::dequeueButton(CollectionView& collectionView, const IndexPath& indexPath,
                                              const QList<KVNShiftPattern*>& shiftPatterns,
                                              ShiftInputCellDelegate* delegate)
{
    // The cast relies on setUpButtonBand() having registered this class under the identifier.
    auto* cell = static_cast<ShiftInputCell*>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kReuseIdentifier, indexPath));
    cell->setDelegate(delegate);
    // Item 0 is the eraser, so item 3 shows shiftPatterns[2]. The band therefore needs one item
    // more than there are patterns, and a higher index is out of range for at().
    cell->setupWith(indexPath.item() == 0 ? nullptr : shiftPatterns.at(indexPath.item() - 1));
    return cell;
}

void ShiftInputCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    shiftButton_->setGeometry(contentView()->rect());
}

void ShiftInputCell::setupWith(KVNShiftPattern* shiftPattern)
{
    // Sets title, colour and image in both cases, so nothing of the cell's previous use shows
    // through.
    shiftButton_->setShiftPattern(shiftPattern);
    const QString title = shiftPattern ? shiftPattern->name() : QString();
    shiftButton_->setTitle(title, ControlState::Normal);
    shiftButton_->setTitle(title, ControlState::Highlighted);
    shiftButton_->setTitleColor(shiftPattern ? std::optional<QColor>(shiftPattern->fontColor()) : std::nullopt,
                                ControlState::Normal);
    shiftButton_->setImage(shiftPattern ? QPixmap() : eraseImage(), ControlState::Normal);
}

void ShiftInputCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    // Drops the pattern pointer too, so a cell waiting for reuse does not hold on to a pattern
    // that may be deleted meanwhile.
    shiftButton_->setShiftPattern(nullptr);
    shiftButton_->setTitle({}, ControlState::Normal);
    shiftButton_->setTitle({}, ControlState::Highlighted);
    shiftButton_->setTitleColor(std::nullopt, ControlState::Normal);
    shiftButton_->setImage({}, ControlState::Normal);
}

void ShiftInputCell::shiftInputButtonTapped(ShiftInputButton* sender)
{
    // Without a delegate the tap has no effect. The eraser passes null, which the delegate must be
    // ready for.
    if (ShiftInputCellDelegate* delegate = delegate_.get())
        delegate->shiftPatternSelected(sender->shiftPattern());
}

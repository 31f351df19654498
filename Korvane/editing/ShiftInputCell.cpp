#include "Korvane/editing/ShiftInputCell.h"

#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/editing/ShiftInputButton.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/SystemColor.h"

#include <QPixmap>

namespace {
// The erase button's mark: it has neither title nor pattern colour.
QPixmap eraseImage()
{
    QPixmap image(Bundle::mainBundle().pathForResource(QStringLiteral("ic_erase"), QStringLiteral("png")));
    image.setDevicePixelRatio(2);
    return image;
}
}

ShiftInputCell::ShiftInputCell(QWidget* parent)
    : CollectionViewCell(parent), shiftButton_(new ShiftInputButton(contentView()))
{
    shiftButton_->setShowsTouchWhenHighlighted(true);
    shiftButton_->setTitleColor(SystemColor::secondaryLabel(), ControlState::Highlighted | ControlState::Selected);
    setBackgroundColor(SystemColor::secondarySystemBackground());
    connect(shiftButton_, &ShiftInputButton::clicked, this, [this] { shiftInputButtonTapped(shiftButton_); });
}

void ShiftInputCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    shiftButton_->setGeometry(contentView()->rect());
}

void ShiftInputCell::setupWith(KVNShiftPattern* shiftPattern)
{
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
    shiftButton_->setShiftPattern(nullptr);
    shiftButton_->setTitle({}, ControlState::Normal);
    shiftButton_->setTitle({}, ControlState::Highlighted);
    shiftButton_->setTitleColor(std::nullopt, ControlState::Normal);
    shiftButton_->setImage({}, ControlState::Normal);
}

void ShiftInputCell::shiftInputButtonTapped(ShiftInputButton* sender)
{
    if (ShiftInputCellDelegate* delegate = delegate_.get())
        delegate->shiftPatternSelected(sender->shiftPattern());
}

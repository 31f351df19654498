#include "Korvane/editing/IconInputCell.h"

#include "Korvane/editing/EmojiLabel.h"

namespace {
constexpr int kEmojiPixelSize = 30;
}

IconInputCell::IconInputCell(QWidget* parent)
    : CollectionViewCell(parent),
      selectedBackgroundView_(new View(contentView())),
      emojiLabel_(new EmojiLabel(kEmojiPixelSize, contentView()))
{
    selectedBackgroundView_->hide();
}

void IconInputCell::setSelected(bool selected)
{
    CollectionViewCell::setSelected(selected);
    selectedBackgroundView_->setVisible(selected);
}

void IconInputCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    selectedBackgroundView_->setFrame(bounds());
    selectedBackgroundView_->setBackgroundColor(tintColor());
    selectedBackgroundView_->setCornerRadius(bounds().width() / 2);
    emojiLabel_->setGeometry(contentView()->rect());
}

/*
 * Shows either an icon or an emoji in a collection view cell, with a strip along the bottom edge
 * while the cell is selected. The label and the image fill the same area, so showEmoji and
 * showTemplateImage each show one and hide the other. Layout places all three views and gives the
 * strip its colour.
 */
#include "Korvane/editing/IconGenreCell.h"

#include "Korvane/editing/EmojiLabel.h"
#include "platform/ui/BundleImage.h"
#include "platform/ui/TemplateImage.h"

#include <QLabel>
#include <QPixmap>

namespace {
constexpr int kEmojiPixelSize = 26;
constexpr double kImageSide = 24;
constexpr double kBorderHeight = 3;
}

IconGenreCell::IconGenreCell(QWidget* parent)
    : CollectionViewCell(parent),
      emojiLabel_(new EmojiLabel(kEmojiPixelSize, contentView())),
      iconImageView_(new QLabel(contentView())),
      selectedBorder_(new View(contentView()))
{
    iconImageView_->setAlignment(Qt::AlignCenter);
    selectedBorder_->hide();
}

void IconGenreCell::showTemplateImage(const QString& imageName)
{
    QPixmap image = BundleImage::named(imageName);
    // Makes the image 24 points wide whatever its pixel width: 72 pixels give a ratio of 3.
    image.setDevicePixelRatio(image.width() / kImageSide);
    iconImageView_->setPixmap(TemplateImage::tinted(image, tintColor()));
    iconImageView_->show();
    emojiLabel_->hide();
}

void IconGenreCell::showEmoji(const QString& emoji)
{
    emojiLabel_->setText(emoji);
    emojiLabel_->show();
    iconImageView_->hide();
}

void IconGenreCell::setSelected(bool selected)
{
    CollectionViewCell::setSelected(selected);
    selectedBorder_->setVisible(selected);
}

void IconGenreCell::prepareForReuse()
{
    // Drops the old content only; which of the two views is visible stays as it was until the next
    // showTemplateImage or showEmoji.
    CollectionViewCell::prepareForReuse();
    emojiLabel_->clear();
    iconImageView_->clear();
}

void IconGenreCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    emojiLabel_->setGeometry(contentView()->rect());
    iconImageView_->setGeometry(contentView()->rect());
    selectedBorder_->setFrame(QRectF(0, bounds.height() - kBorderHeight, bounds.width(), kBorderHeight));
    selectedBorder_->setBackgroundColor(tintColor());
}

/*
 * Shows one emoji in a collection view cell and paints a filled circle behind it while the cell is
 * selected; setSelected asks for the repaint.
 */
#include "Korvane/editing/IconInputCell.h"

#include "Korvane/editing/EmojiLabel.h"

#include <QPainter>

namespace {
constexpr int kEmojiPixelSize = 30;
}

IconInputCell::IconInputCell(QWidget* parent)
    : CollectionViewCell(parent), emojiLabel_(new EmojiLabel(kEmojiPixelSize, contentView()))
{
}

void IconInputCell::setSelected(bool selected)
{
    // An unchanged state needs no repaint.
    if (selected == isSelected())
        return;
    CollectionViewCell::setSelected(selected);
    setNeedsDisplay();
}

void IconInputCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    emojiLabel_->setGeometry(contentView()->rect());
}

void IconInputCell::drawRect(QPainter& painter, const QRectF&)
{
    if (!isSelected())
        return;
    // Half the width: a 50 by 50 cell gets a circle of radius 25 centred at (25, 25).
    const double radius = bounds().width() / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tintColor());
    painter.drawEllipse(QPointF(radius, bounds().height() / 2), radius, radius);
}

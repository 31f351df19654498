/*
 * Draws a shift name centred in a thin-bordered, rounded box, with the label stretched over the
 * whole content area at each layout.
 */
#include "Korvane/editing/ShiftPlanCell.h"

#include "platform/ui/SystemColor.h"

#include <QLabel>

ShiftPlanCell::ShiftPlanCell(QWidget* parent) : CollectionViewCell(parent), shiftNameLabel_(new QLabel(contentView()))
{
    setCornerRadius(4);
    // Keeps the label from painting over the rounded corners.
    setClipsToBounds(true);
    setBorderWidth(0.5);
    setBorderColor(SystemColor::label());
    shiftNameLabel_->setAlignment(Qt::AlignCenter);
}

void ShiftPlanCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    shiftNameLabel_->setGeometry(contentView()->rect());
}

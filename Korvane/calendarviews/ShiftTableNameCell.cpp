/*
 * Shows a person's name fitted to the column. The label's text is worked out during layout from
 * the full name kept in name_, so a new name has to trigger a layout.
 */
#include "Korvane/calendarviews/ShiftTableNameCell.h"

#include "Korvane/calendarviews/CellLabels.h"
#include "Korvane/calendarviews/ShiftTableDateCell.h"
#include "platform/ui/FittedText.h"

#include <QLabel>

namespace {
constexpr int kNamePixels = 12;
constexpr int kInset = 4;
} // namespace

ShiftTableNameCell::ShiftTableNameCell()
    : TableViewCell(Style::Default, kReuseIdentifier),
      nameLabel_(CellLabels::centred(contentView(), kNamePixels, false))
{
}

void ShiftTableNameCell::setName(const QString& name)
{
    name_ = name;
    // A reused cell may keep its size, so the layout is requested explicitly; without it the label
    // would still show the previous name.
    setNeedsLayout();
    layoutIfNeeded();
}

void ShiftTableNameCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The geometry comes first because the fitting on the next line measures the label's contents
    // rectangle.
    nameLabel_->setGeometry(contentView()->rect().adjusted(kInset, 0, -kInset, 0));
    nameLabel_->setText(FittedText::wrapped(nameLabel_->font(), name_, nameLabel_->contentsRect().size()));
}

// The grid's own lines stand in for the table's row separator.
void ShiftTableNameCell::drawRect(QPainter& painter, const QRectF&)
{
    ShiftTableDateCell::drawGridLines(painter, bounds());
}

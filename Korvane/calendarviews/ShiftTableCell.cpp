#include "Korvane/calendarviews/ShiftTableCell.h"

#include "Korvane/calendarviews/CellLabels.h"
#include "Korvane/calendarviews/ShiftTableDateCell.h"
#include "platform/ui/SystemColor.h"

#include <QLabel>

namespace {
constexpr int kNamePixels = 10;
} // namespace

ShiftTableCell::ShiftTableCell()
    : shiftNameLabel_(CellLabels::centred(contentView(), kNamePixels, false)),
      separator_(ShiftTableDateCell::gridLines(contentView()))
{
    shiftNameLabel_->setWordWrap(true);
}

void ShiftTableCell::setSelected(bool selected)
{
    CollectionViewCell::setSelected(selected);
    setBackgroundColor(selected ? std::optional<QColor>(tintColor()) : std::nullopt);
}

void ShiftTableCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    separator_->setFrame(contentView()->bounds());
    shiftNameLabel_->setGeometry(contentView()->rect().adjusted(1, 1, -2, -2));
}

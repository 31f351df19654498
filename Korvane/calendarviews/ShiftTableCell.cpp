/*
 * Shows one shift name in a grid square. setShiftName stores text and colour and asks for a
 * repaint, layoutSubviews places the text, and drawRect paints it before the separators.
 */
#include "Korvane/calendarviews/ShiftTableCell.h"

#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendarviews/ShiftTableDateCell.h"

namespace {
constexpr int kNamePixels = 10;
} // namespace

// A name fits its square as it fits a day of the month grid.
ShiftTableCell::ShiftTableCell()
    : shiftNameLabel_(font(), kNamePixels, false, KVNMonthlyCalendarView::kMinimumShiftNameScale)
{
}

void ShiftTableCell::setShiftName(const QString& name, const QColor& color)
{
    shiftNameLabel_.setText(name);
    shiftNameLabel_.setColor(color);
    update();
}

void ShiftTableCell::setSelected(bool selected)
{
    CollectionViewCell::setSelected(selected);
    // A deselected cell gives up its own background colour instead of taking a fixed one.
    setBackgroundColor(selected ? std::optional<QColor>(tintColor()) : std::nullopt);
}

void ShiftTableCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    // In a 45-point cell this leaves 42 by 42 from (1, 1), clear of the lines on the right and
    // bottom.
    shiftNameLabel_.setFrame(rect().adjusted(1, 1, -2, -2));
}

void ShiftTableCell::drawRect(QPainter& painter, const QRectF&)
{
    shiftNameLabel_.draw(painter);
    ShiftTableDateCell::drawGridLines(painter, bounds());
}

#pragma once

#include "Korvane/calendarviews/CellText.h"
#include "platform/ui/CollectionViewCell.h"

// A day of the shift table's header row: the day number over the weekday's name, with the
// grid's separator lines, all drawn by the cell itself.
class ShiftTableDateCell : public CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ShiftTableDateCell");

    ShiftTableDateCell();

    const CellText& dayLabel() const { return dayLabel_; }
    const CellText& dayOfWeekLabel() const { return dayOfWeekLabel_; }
    void setDay(const QString& day, const QColor& dayColor, const QString& dayOfWeek, const QColor& dayOfWeekColor);

    // The right and bottom hairlines every cell of the table draws over its square.
    static void drawGridLines(QPainter& painter, const QRectF& bounds);

protected:
    void layoutSubviews() override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    CellText dayLabel_;
    CellText dayOfWeekLabel_;
};

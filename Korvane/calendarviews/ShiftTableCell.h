#pragma once

#include "Korvane/calendarviews/CellText.h"
#include "platform/ui/CollectionViewCell.h"

// One person's day in the shift table: the shift's name (smaller, then elided, when too
// wide) on a square with a separator on
// its right and bottom, all drawn by the cell itself; the tapped cell shows in the tint
// colour.
class ShiftTableCell : public CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ShiftTableCell");

    ShiftTableCell();

    const CellText& shiftNameLabel() const { return shiftNameLabel_; }
    // An empty name leaves the cell blank.
    void setShiftName(const QString& name, const QColor& color);
    void setSelected(bool selected) override;

protected:
    void layoutSubviews() override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    CellText shiftNameLabel_;
};

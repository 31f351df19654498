#pragma once

#include "platform/ui/CollectionViewCell.h"

class QLabel;

// A day of the shift table's header row: the day number over the weekday's name, with the
// grid's separator lines.
class ShiftTableDateCell : public CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ShiftTableDateCell");

    ShiftTableDateCell();

    QLabel* dayLabel() const { return dayLabel_; }
    QLabel* dayOfWeekLabel() const { return dayOfWeekLabel_; }
    View* separator() const { return separator_; }

    // A view over a cell of the table that draws its right and bottom separator lines.
    static View* gridLines(QWidget* parent);

protected:
    void layoutSubviews() override;

private:
    QLabel* dayLabel_;
    QLabel* dayOfWeekLabel_;
    View* separator_;
};

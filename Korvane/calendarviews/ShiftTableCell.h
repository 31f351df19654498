#pragma once

#include "platform/ui/CollectionViewCell.h"

class QLabel;

// One person's day in the shift table: the shift's name on a square with a separator on
// its right and bottom; the tapped cell shows in the tint colour.
class ShiftTableCell : public CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ShiftTableCell");

    ShiftTableCell();

    QLabel* shiftNameLabel() const { return shiftNameLabel_; }
    View* separator() const { return separator_; }
    void setSelected(bool selected) override;

protected:
    void layoutSubviews() override;

private:
    QLabel* shiftNameLabel_;
    View* separator_;
};

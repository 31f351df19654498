#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QLabel>
#include <QPointer>

// One pattern's name in the sequence of a repeating plan: a small framed label.
class ShiftPlanCell : public CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ShiftPlanCell");

    explicit ShiftPlanCell(QWidget* parent = nullptr);

    QLabel* shiftNameLabel() const { return shiftNameLabel_.data(); }

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> shiftNameLabel_;
};

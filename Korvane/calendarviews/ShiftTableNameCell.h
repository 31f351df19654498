#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A person's name at the left of the shift table, one grid row high, with the grid's
// separator lines under it and on its right.
class ShiftTableNameCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ShiftTableNameCell");

    ShiftTableNameCell();

    QLabel* nameLabel() const { return nameLabel_; }
    // The whole name; the label shows it wrapped at its spaces and elided where it is too long.
    QString name() const { return name_; }
    void setName(const QString& name);

protected:
    void layoutSubviews() override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    QLabel* nameLabel_;
    QString name_;
};

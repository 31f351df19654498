#pragma once

#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>

class KVNShiftPattern;

// A row of the pattern list: the pattern's name in its own colour, its working hours and,
// when the pattern rings an alarm, a bell.
class ShiftPatternCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ShiftPatternCell");
    static constexpr double kRowHeight = 52;

    ShiftPatternCell();

    // The pattern shown; read by whoever the row leads to.
    KVNShiftPattern* shiftPattern() const { return shiftPattern_; }
    QLabel* nameLabel() const { return nameLabel_.data(); }
    QLabel* timeLabel() const { return timeLabel_.data(); }
    QLabel* alarmIcon() const { return alarmIcon_.data(); }

    virtual void setupWith(KVNShiftPattern* shiftPattern);
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    void fitNameToWidth();

    KVNShiftPattern* shiftPattern_ = nullptr;
    QPointer<QLabel> nameLabel_;
    QPointer<QLabel> timeLabel_;
    QPointer<QLabel> alarmIcon_;
};

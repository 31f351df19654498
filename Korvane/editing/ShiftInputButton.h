#pragma once

#include "platform/ui/RaisedButton.h"

class KVNShiftPattern;

// A pattern button of the stamping screen: a raised button that carries the pattern a
// tap reports. Names keep the case the user gave them.
class ShiftInputButton : public RaisedButton {
    Q_OBJECT
public:
    explicit ShiftInputButton(QWidget* parent = nullptr);

    KVNShiftPattern* shiftPattern() const { return shiftPattern_; }
    void setShiftPattern(KVNShiftPattern* shiftPattern) { shiftPattern_ = shiftPattern; }

private:
    KVNShiftPattern* shiftPattern_ = nullptr;
};

#pragma once

class KVNShiftPattern;

// How a pattern button reports a tap: the pattern it shows, or none for the erase button.
class ShiftInputCellDelegate {
public:
    virtual ~ShiftInputCellDelegate() = default;
    virtual void shiftPatternSelected(KVNShiftPattern* shiftPattern) = 0;
};

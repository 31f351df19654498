#pragma once

#include "platform/ui/BottomSheetLayout.h"

// Where the application's bottom sheets rest: full, 60 points under the top of the safe
// area, or hidden; they start hidden.
class MyFloatingPanelLayout : public BottomSheetLayout {
public:
    static constexpr double kCornerRadius = 12;
    static constexpr double kFullInset = 60;

    double cornerRadius() const { return kCornerRadius; }
    BottomSheetState initialState() const override { return BottomSheetState::Hidden; }
    std::optional<BottomSheetAnchor> anchor(BottomSheetState state) const override;
};

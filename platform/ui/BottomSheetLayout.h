#pragma once

#include <optional>

// Where a bottom sheet rests: full (showing its content) or hidden (below the screen).
enum class BottomSheetState { Full, Hidden };

// A resting place of the sheet's top edge: an absolute distance from an edge of the
// window's safe area.
struct BottomSheetAnchor {
    enum class Edge { SafeAreaTop, SafeAreaBottom };
    double inset = 0;
    Edge edge = Edge::SafeAreaTop;
};

// What a sheet's owner decides about where it may rest.
class BottomSheetLayout {
public:
    virtual ~BottomSheetLayout() = default;
    // The state the sheet is in when it is added to its parent.
    virtual BottomSheetState initialState() const = 0;
    // Empty: the sheet never rests in that state.
    virtual std::optional<BottomSheetAnchor> anchor(BottomSheetState state) const = 0;
};

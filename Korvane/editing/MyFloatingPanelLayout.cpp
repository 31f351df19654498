/*
 * Turns a sheet state into an inset from one safe-area edge; a value outside both cases has no
 * anchor.
 */
#include "Korvane/editing/MyFloatingPanelLayout.h"

std::optional<BottomSheetAnchor> MyFloatingPanelLayout::anchor(BottomSheetState state) const
{
    switch (state) {
    case BottomSheetState::Full: return BottomSheetAnchor{kFullInset, BottomSheetAnchor::Edge::SafeAreaTop};
    case BottomSheetState::Hidden: return BottomSheetAnchor{0, BottomSheetAnchor::Edge::SafeAreaBottom};
    }
    return std::nullopt;
}

#pragma once

#include "platform/ui/BottomSheetLayout.h"

class BottomSheetController;

// Hears what the finger and the code do with a bottom sheet, and answers its layout.
class BottomSheetControllerDelegate {
public:
    virtual ~BottomSheetControllerDelegate() = default;
    // Asked on every placement of the sheet; the layout must live as long as the delegate.
    virtual const BottomSheetLayout& layoutForBottomSheet(BottomSheetController& sheet) = 0;
    virtual void bottomSheetWillBeginDragging(BottomSheetController&) {}
    // The finger let go; the sheet is about to move to target (or, toward hidden with the
    // removal interaction on, to be removed).
    virtual void bottomSheetWillEndDragging(BottomSheetController&, BottomSheetState /*target*/) {}
    // The sheet has left its parent, however its removal was asked for.
    virtual void bottomSheetDidRemove(BottomSheetController&) {}
};

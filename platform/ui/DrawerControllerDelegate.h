#pragma once

#include "platform/ui/DrawerState.h"

class DrawerController;

// Told when a drawer container's state changes: before its panel moves, and once it rests.
class DrawerControllerDelegate {
public:
    virtual ~DrawerControllerDelegate() = default;
    virtual void drawerControllerWillChangeState(DrawerController& drawer, DrawerState state) = 0;
    virtual void drawerControllerDidChangeState(DrawerController& drawer, DrawerState state) = 0;
};

#pragma once

#include "platform/ui/NavigationController.h"

// The navigation stack of screens that may also turn to either landscape side (never
// upside down).
class RotateNavigationController : public NavigationController {
    Q_OBJECT
public:
    using NavigationController::NavigationController;
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::AllButUpsideDown; }
    bool shouldAutorotate() const override { return true; }
};

/*
 * Answers both orientation questions for the stack itself, with portrait and no autorotation, and
 * inherits the base class's constructors unchanged.
 */
#pragma once

#include "platform/ui/NavigationController.h"

// The navigation stack of portrait-only screens.
class DefaultNavigationController : public NavigationController {
    Q_OBJECT
public:
    using NavigationController::NavigationController;
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }
    bool shouldAutorotate() const override { return false; }
};

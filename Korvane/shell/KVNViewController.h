#pragma once

#include "platform/ui/ViewController.h"

class BarButtonItem;

// Base of the top-level screens reached from the drawer: portrait only, and the menu
// button on the root of a navigation stack.
class KVNViewController : public ViewController {
    Q_OBJECT
public:
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }
    bool shouldAutorotate() const override { return false; }
    void menuButtonTapped(BarButtonItem* sender);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};

#pragma once

#include "platform/ui/TableViewController.h"

class BarButtonItem;

// Base of the table screens reached from the drawer: the menu button on the root of a
// navigation stack.
class KVNTableViewController : public TableViewController {
    Q_OBJECT
public:
    using TableViewController::TableViewController;
    void menuButtonTapped(BarButtonItem* sender);

protected:
    void viewDidLoad() override;
};

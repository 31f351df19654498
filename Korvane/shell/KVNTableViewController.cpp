/*
 * Installs the menu button once the base view has loaded, and forwards taps to KVNMenuButton.
 */
#include "Korvane/shell/KVNTableViewController.h"

#include "Korvane/shell/KVNMenuButton.h"

void KVNTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    KVNMenuButton::installOn(*this);
}

void KVNTableViewController::menuButtonTapped(BarButtonItem*)
{
    KVNMenuButton::openDrawerOf(*this);
}

/*
 * Adds the menu button after the base class has loaded the view; menuButtonTapped opens the same
 * drawer directly.
 */
#include "Korvane/shell/KVNViewController.h"

#include "Korvane/shell/KVNMenuButton.h"

void KVNViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    KVNMenuButton::installOn(*this);
}

void KVNViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
}

void KVNViewController::menuButtonTapped(BarButtonItem*)
{
    KVNMenuButton::openDrawerOf(*this);
}

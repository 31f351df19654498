#include "Korvane/shell/KVNMenuButton.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

// Gives a root screen its menu button and opens the drawer around its navigation stack. A screen
// without a stack gets no button, so the stack must hold the screen before this runs.
void KVNMenuButton::installOn(ViewController& screen)
{
    NavigationController* navigation = screen.navigationController();
    if (!navigation || navigation->viewControllers().size() != 1)
        return;
    // The button's action may outlive the screen; the QPointer turns null when the screen is
    // destroyed, and the tap then does nothing.
    QPointer<ViewController> target(&screen);
    screen.navigationItem().setLeftBarButtonItem(BarButtonItem::withImage(QStringLiteral("ic_menu"),
                                                                          BarButtonItem::Style::Plain,
                                                                          [target](BarButtonItem&) {
                                                                              if (target)
                                                                                  openDrawerOf(*target);
                                                                          }),
                                                 true);
}

void KVNMenuButton::openDrawerOf(ViewController& screen)
{
    NavigationController* navigation = screen.navigationController();
    if (!navigation)
        return;
    // The cast gives null when the stack has no parent or its parent is no drawer.
    if (auto* drawer = dynamic_cast<DrawerController*>(navigation->parentViewController()))
        drawer->setDrawerState(DrawerController::DrawerState::Open, true);
}

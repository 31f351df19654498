// Shows the plan screen's End-day picker as a user opens it from the stamping screen, for
// looking at it on a real X server:
//   show_plan_day [--dark]
// The owner's first-run patterns are the plan's buttons. Runs in a throw-away home; the
// language follows KORVANE_LOCALE.
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/editing/ShiftPlanViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("KORVANE_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    Window::applyInterfaceStyle(application.arguments().contains(QStringLiteral("--dark"))
                                    ? SystemColor::InterfaceStyle::Dark
                                    : SystemColor::InterfaceStyle::Light);
    ViewAnimation::setAnimationsEnabled(false);
    auto data = KVNDataController::dataController();
    data->createInitialShiftPatterns();
    data->save();

    auto made = ShiftInputViewController::viewController();
    ShiftInputViewController* stamping = made.get();
    Window window;
    window.setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
    window.makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();
    stamping->toolbar()->buttonForItem(stamping->shiftPlanBarButtonItem())->click();
    DispatchQueue::main().runUntilIdle();
    auto* navigation = qobject_cast<NavigationController*>(stamping->presentedViewController());
    auto* plan = navigation ? qobject_cast<ShiftPlanViewController*>(navigation->topViewController()) : nullptr;
    if (!plan)
        return 1;
    plan->endDateButton()->click();
    return application.exec();
}

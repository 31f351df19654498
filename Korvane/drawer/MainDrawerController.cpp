/*
 * Runs the application's main frame: a drawer with the menu at the side and the current screen in
 * the centre. Loading the view embeds the menu and makes this controller its delegate, so a chosen
 * row arrives in didSelectRowWithCellIdentifier. From there a table of segues or the help centre
 * leads to the next screen, and the store is saved. Screens handed to showViewController end up
 * inside a navigation controller. Each appearance also checks whether the introduction is due.
 */
#include "Korvane/drawer/MainDrawerController.h"

#include "Korvane/calendarviews/DashboardViewController.h"
#include "Korvane/calendarviews/ListCalendarViewController.h"
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/calendarviews/ShiftTableViewController.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/onboarding/OnBoardingViewController.h"
#include "Korvane/services/ReviewManager.h"
#include "Korvane/settings/SettingsSegues.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/KVNMenuButton.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/StoreReviewController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/Window.h"

namespace {
Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}
}

// Starts with no drawer controller; loadView brings in the menu later. The scenes are registered
// before this object is tied to its own scene identifier.
MainDrawerController::MainDrawerController(std::unique_ptr<ViewController> center)
    : DrawerController(std::move(center), nullptr)
{
    registerScene();
    setStoryboard(&mainStoryboard(), kSceneIdentifier);
}

void MainDrawerController::registerScene()
{
    // The static makes the registration happen once, however many controllers are constructed. The
    // initializer must not construct a MainDrawerController itself: the constructor calls
    // registerScene and would re-enter the unfinished static. The scene's factory does construct
    // one, but it is only stored here.
    static const bool registered = [] {
        MainMenuViewController::registerScene();
        OnBoardingViewController::registerScene();
        MainCalendarViewController::registerScene();
        ListCalendarViewController::registerScene();
        ShiftInputViewController::registerScene();
        DashboardViewController::registerScene();
        ShiftTableViewController::registerScene();
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier,
                            [] { return withMainScreen(MainCalendarViewController::viewController()); });
        board.registerSegue(KVNSegueMainMenu, MainMenuViewController::kSceneIdentifier, Storyboard::SegueKind::Embed);
        return true;
    }();
    (void)registered;
}

std::unique_ptr<MainDrawerController> MainDrawerController::withMainScreen(std::unique_ptr<ViewController> mainScreen)
{
    return std::make_unique<MainDrawerController>(std::make_unique<DefaultNavigationController>(std::move(mainScreen)));
}

// Maps a menu row's identifier to the segue that opens its screen. The help centre has no entry,
// as showHelpCenter builds its screen directly.
const QHash<QString, QString>& MainDrawerController::menuSegues()
{
    static const QHash<QString, QString> segues{
        {MainMenuItem::KVNMainMenuCalendar, MainCalendarViewController::KVNSegueCalendarMain},
        {MainMenuItem::KVNMainMenuListCalendar, ListCalendarViewController::KVNSegueNoteList},
        {MainMenuItem::KVNMainMenuSettings, KVNSegueSettings},
        {MainMenuItem::KVNMainMenuShiftInput, ShiftInputViewController::KVNSegueShiftInput},
        {MainMenuItem::KVNMainMenuShiftTable, ShiftTableViewController::KVNSegueShiftTable},
        {MainMenuItem::KVNMainMenuDashboard, DashboardViewController::KVNSegueDashboard},
    };
    return segues;
}

// Gives nullptr while no drawer controller is set, or when it is of another type.
MainMenuViewController* MainDrawerController::menuViewController() const
{
    return qobject_cast<MainMenuViewController*>(drawerViewController());
}

void MainDrawerController::loadView()
{
    // The menu is embedded before the base class loads the view. A drawer controller that is
    // already set is kept.
    if (!drawerViewController())
        performSegueWithIdentifier(KVNSegueMainMenu);
    DrawerController::loadView();
}

void MainDrawerController::viewDidLoad()
{
    DrawerController::viewDidLoad();
    setDelegate(this);
}

void MainDrawerController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    DrawerController::prepareForSegue(segue, sender);
    // Only the menu's segue needs preparing here; the others are left to the base class.
    if (segue.identifier() != KVNSegueMainMenu)
        return;
    if (auto* menu = qobject_cast<MainMenuViewController*>(segue.destinationViewController()))
        menu->setDelegate(this);
}

void MainDrawerController::viewDidAppear(bool animated)
{
    DrawerController::viewDidAppear(animated);
    showOnBoardingIfDue();
}

// Until the introduction has been finished once, and only in Japanese.
void MainDrawerController::showOnBoardingIfDue()
{
    // The flag is read again at each appearance, so the introduction returns until the flag is
    // set, not just at the first start.
    if (UserDefaults::standardUserDefaults().boolForKey(OnBoardingViewController::OnBoardingFinishedKey))
        return;
    if (KVNAppUtil::isJapaneseLanguage())
        performSegueWithIdentifier(OnBoardingViewController::ToOnBoarding);
}

void MainDrawerController::showViewController(std::unique_ptr<ViewController> controller)
{
    // A controller that already is a navigation controller passes unchanged, so the one from
    // showHelpCenter is not wrapped a second time.
    if (!qobject_cast<NavigationController*>(controller.get()))
        controller = std::make_unique<DefaultNavigationController>(std::move(controller));
    DrawerController::showViewController(std::move(controller));
}

// The help centre takes the main screen's place, as the other entries' screens do, so the
// menu button leads on from it.
void MainDrawerController::showHelpCenter()
{
    auto navigation = std::make_unique<DefaultNavigationController>(ViewControllerConveniences::helpCenterController());
    // The button goes on while navigation still owns the screen; the next line moves it away and
    // leaves the pointer null.
    KVNMenuButton::installOn(*navigation->topViewController());
    showViewController(std::move(navigation));
}

// Whatever the previous screen changed is on disk before the next one starts, also for an
// entry that leads nowhere.
void MainDrawerController::didSelectRowWithCellIdentifier(const QString& identifier)
{
    // The drawer closes for any row, including one that matches no branch below.
    setDrawerState(DrawerState::Closed, true);
    if (identifier == MainMenuItem::KVNMainMenuCalendar)
        requestReviewIfDue();
    // An identifier that is neither the help centre nor in menuSegues performs no segue, yet still
    // reaches saveStore.
    if (identifier == MainMenuItem::KVNMainMenuHelpCenter)
        showHelpCenter();
    else if (const auto segue = menuSegues().find(identifier); segue != menuSegues().end())
        performSegueWithIdentifier(*segue);
    saveStore();
}

void MainDrawerController::requestReviewIfDue()
{
    if (!ReviewManager::shared().shouldRequestReview(kReviewMinimumLaunchCount, kReviewMinimumInterval))
        return;
    // Without a window there is no scene to ask in, and the request is dropped silently.
    if (Window* scene = window())
        StoreReviewController::requestReviewInScene(*scene);
}

void MainDrawerController::saveStore()
{
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
}

#pragma once

#include "Korvane/drawer/MainMenuViewController.h"
#include "Korvane/drawer/MainMenuViewControllerDelegate.h"
#include "platform/ui/DrawerController.h"

#include <QHash>

// The window's root: the drawer container with the main menu as its drawer screen. It
// routes the menu's choices to the screens by segue (each replaces the main screen), asks
// for a store review on the way to the calendar, writes the store to disk after every
// choice, and shows the introduction on its appearances until it has been finished once
// (Japanese interface only).
//
// Scene "MainDrawerController" of the storyboard "Main"; the menu comes by the embed segue
// "KVNSegueMainMenu".
class MainDrawerController : public DrawerController,
                             public MainMenuViewControllerDelegate,
                             public DrawerControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("MainDrawerController");
    static inline const QString KVNSegueMainMenu = QStringLiteral("KVNSegueMainMenu");
    // The calendar entry asks for a review from this many launches on, at any interval.
    static constexpr qint64 kReviewMinimumLaunchCount = 100;
    static constexpr qint64 kReviewMinimumInterval = 0;

    explicit MainDrawerController(std::unique_ptr<ViewController> center);
    // Registers the drawer's scenes and segues and those of the screens it leads to (once).
    static void registerScene();
    // The drawer with the main screen in a navigation stack of its own.
    static std::unique_ptr<MainDrawerController> withMainScreen(std::unique_ptr<ViewController> mainScreen);
    // Menu entry identifier -> segue identifier; the help centre is presented instead.
    static const QHash<QString, QString>& menuSegues();

    MainMenuViewController* menuViewController() const;

    void didSelectRowWithCellIdentifier(const QString& identifier) override;
    void drawerControllerWillChangeState(DrawerController&, DrawerState) override {}
    void drawerControllerDidChangeState(DrawerController&, DrawerState) override {}
    // A screen that is not a navigation stack comes in one, for its bar and menu button.
    void showViewController(std::unique_ptr<ViewController> controller) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Writes every context's changes to the store file.
    virtual void saveStore();

private:
    void requestReviewIfDue();
    void showHelpCenter();
    void showOnBoardingIfDue();
};

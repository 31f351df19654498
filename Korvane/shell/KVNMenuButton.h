#pragma once

class ViewController;

// The drawer's menu button that root screens show, shared by the screen base classes.
class KVNMenuButton {
public:
    // On the only screen of its navigation stack: installs the "ic_menu" button as the
    // left bar item (a pushed screen keeps its back button).
    static void installOn(ViewController& screen);
    // Opens the drawer that holds the screen's navigation stack, when there is one.
    static void openDrawerOf(ViewController& screen);
};

#pragma once

#include <QImage>

class QWidget;

// What a window shows on its screen: the platform's own image of it (the X server's on a
// display, the backing store offscreen), not a re-render of the widget tree, so paint
// faults (areas never drawn, stale pixels) are in the image as a user would see them.
class WindowCapture {
public:
    // Asks for a paint of the widget and runs the main queue until the paint (of the widget
    // or of one inside it) is on the screen, at most timeoutSeconds; false when it was not
    // painted in that time (a widget hidden, covered or without size is never painted). Work already posted (a screen
    // presented over it, the layouts it asks for) is done before the paint, so a window not yet on the screen is
    // painted once, as that work leaves it.
    static bool paintAndWait(QWidget& widget, double timeoutSeconds);
    // Asks for nothing: runs the main queue, as the application's event loop does, until a
    // paint already asked for (by a tap, a scroll) of the widget or of one inside it is on the
    // screen and the work posted meanwhile is done, so what is measured is what that change
    // costs. False when nothing inside the widget was painted in that time.
    static bool waitForPaint(QWidget& widget, double timeoutSeconds);
    // The image of the widget's window as its screen holds it; null when it is not shown.
    static QImage shownImage(QWidget& widget);
};

#include "platform/ui/WindowCapture.h"

#include "platform/dispatch/MainQueue.h"

#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {
class PaintWatcher : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};
}

bool WindowCapture::paintAndWait(QWidget& widget, double timeoutSeconds)
{
    PaintWatcher watcher;
    widget.installEventFilter(&watcher);
    widget.update();
    // Qt hands a painted region to the screen right after painting it, in the same turn
    // of the event loop; runUntil ends with one more turn.
    const bool painted = DispatchQueue::main().runUntil([&] { return watcher.painted; }, timeoutSeconds);
    widget.removeEventFilter(&watcher);
    return painted;
}

QImage WindowCapture::shownImage(QWidget& widget)
{
    QWidget* window = widget.window();
    if (!window->isVisible() || !window->screen())
        return {};
    return window->screen()->grabWindow(window->winId()).toImage();
}

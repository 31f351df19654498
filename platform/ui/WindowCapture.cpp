#include "platform/ui/WindowCapture.h"

#include "platform/dispatch/MainQueue.h"

#include <QDeadlineTimer>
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
    QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
    DispatchQueue::main().runPostedWork(timeoutSeconds);
    PaintWatcher watcher;
    widget.installEventFilter(&watcher);
    widget.update();
    // Qt hands a painted region to the screen right after painting it, in the same turn
    // of the event loop; runUntil ends with one more turn.
    const bool painted = DispatchQueue::main().runUntil([&] { return watcher.painted; },
                                                        double(deadline.remainingTime()) / 1000);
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

#include "platform/ui/WindowCapture.h"

#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {
// A widget wholly covered by opaque children gets no paint event of its own: a paint of
// any widget inside it counts.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QWidget& watched) : watched_(watched)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && (object == &watched_ || watched_.isAncestorOf(static_cast<QWidget*>(object))))
            painted = true;
        return false;
    }

private:
    QWidget& watched_;
};

// Qt hands a painted region to the screen right after painting it, in the same turn of the
// event loop; runUntil ends with one more turn.
bool runUntilPainted(const PaintWatcher& watcher, const QDeadlineTimer& deadline)
{
    return DispatchQueue::main().runUntil([&] { return watcher.painted; }, double(deadline.remainingTime()) / 1000);
}
}

bool WindowCapture::paintAndWait(QWidget& widget, double timeoutSeconds)
{
    QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
    DispatchQueue::main().runPostedWork(timeoutSeconds);
    PaintWatcher watcher(widget);
    // Qt paints nothing of an update of a widget its opaque children cover: they are asked.
    widget.update();
    for (QWidget* inside : widget.findChildren<QWidget*>())
        inside->update();
    return runUntilPainted(watcher, deadline);
}

bool WindowCapture::waitForPaint(QWidget& widget, double timeoutSeconds)
{
    QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
    PaintWatcher watcher(widget);
    return runUntilPainted(watcher, deadline)
        && DispatchQueue::main().runUntilIdle(double(deadline.remainingTime()) / 1000);
}

QImage WindowCapture::shownImage(QWidget& widget)
{
    QWidget* window = widget.window();
    if (!window->isVisible() || !window->screen())
        return {};
    return window->screen()->grabWindow(window->winId()).toImage();
}

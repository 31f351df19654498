/*
 * Ends a press without a click: a View has its touches cancelled, any other widget gets a made-up
 * release far outside itself.
 */
#include "platform/ui/PressCancellation.h"

#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QMouseEvent>

void PressCancellation::cancel(QWidget* pressed)
{
    if (!pressed)
        return;
    if (auto* touched = qobject_cast<View*>(pressed)) {
        touched->cancelTouches();
        return;
    }
    const QPointF outside(-1e5, -1e5);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, pressed->mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the widget has handled the release on return.
    QCoreApplication::sendEvent(pressed, &release);
}

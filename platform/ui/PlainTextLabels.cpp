/*
 * Watches the application's events and switches labels still on the automatic format to plain text
 * when they are polished.
 */
#include "platform/ui/PlainTextLabels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

void PlainTextLabels::install()
{
    // The static initialiser runs once, so later calls add no second filter; qApp must exist by
    // the first.
    static PlainTextLabels* const filter = [] {
        auto* installed = new PlainTextLabels;
        installed->setParent(qApp);
        qApp->installEventFilter(installed);
        return installed;
    }();
    Q_UNUSED(filter);
}

bool PlainTextLabels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    }
    return QObject::eventFilter(watched, event);
}

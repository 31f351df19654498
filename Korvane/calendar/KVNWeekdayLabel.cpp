#include "Korvane/calendar/KVNWeekdayLabel.h"

#include "Korvane/shell/StyleManager.h"
#include "platform/ui/SystemColor.h"

#include <QPainter>

KVNWeekdayLabel::KVNWeekdayLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    applySystemColors();
}

void KVNWeekdayLabel::setWeekday(qint64 weekday)
{
    weekday_ = weekday;
    applySystemColors();
}

// Setting an equal palette is a no-op in Qt, so only a theme switch costs a repaint.
void KVNWeekdayLabel::applySystemColors()
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, StyleManager::colorAtWeekDay(weekday_));
    colors.setColor(QPalette::Window, SystemColor::systemBackground());
    setPalette(colors);
}

void KVNWeekdayLabel::paintEvent(QPaintEvent* event)
{
    applySystemColors();
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
    QLabel::paintEvent(event);
}

#include "platform/ui/Switch.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>

namespace {
constexpr double kKnobInset = 2;
} // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

// The track of the switch's size centred in the widget; the knob a circle inside it.
QRectF Switch::knobRect() const
{
    const QRectF track((width() - kWidth) / 2.0, (height() - kHeight) / 2.0, kWidth, kHeight);
    const double side = kHeight - 2 * kKnobInset;
    const double left = isChecked() ? track.right() - kKnobInset - side : track.left() + kKnobInset;
    return {left, track.top() + kKnobInset, side, side};
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - kWidth) / 2.0, (height() - kHeight) / 2.0, kWidth, kHeight);
    QColor trackColor = isChecked() ? SystemColor::systemGreen() : SystemColor::systemGray4();
    if (!isEnabled())
        trackColor.setAlphaF(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, kHeight / 2.0, kHeight / 2.0);
    // A faint ring parts the white knob from a light track.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect());
}

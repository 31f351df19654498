/*
 * Draws a column of titles around a fixed middle band and turns touches and wheel notches into a
 * chosen row. While a finger moves, the titles shift by dragOffset_ and selected_ stays put until
 * the touch ends. Taps, drags and notches all finish in settleOn, which signals a real change,
 * while selectRow changes the row silently.
 */
#include "platform/ui/PickerWheelView.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// A finger that moves less than this taps instead of dragging.
constexpr double kTapSlop = 6;
constexpr double kTitlePointSize = 20;
}

PickerWheelView::PickerWheelView(QWidget* parent) : View(parent)
{
    setMinimumHeight(int(kRowHeight * kVisibleRows));
}

QSize PickerWheelView::sizeHint() const
{
    return {80, int(kRowHeight * kVisibleRows)};
}

void PickerWheelView::setTitles(const QStringList& titles)
{
    titles_ = titles;
    selected_ = clampedRow(selected_);
    setNeedsDisplay();
}

void PickerWheelView::selectRow(int row)
{
    selected_ = clampedRow(row);
    dragOffset_ = 0;
    setNeedsDisplay();
}

int PickerWheelView::clampedRow(int row) const
{
    // Without titles the upper bound would be -1, below the lower one, which std::clamp forbids;
    // the inner max makes it 0, so an empty wheel selects row 0.
    return std::clamp(row, 0, std::max(0, int(titles_.size()) - 1));
}

QRectF PickerWheelView::rectForRow(int row) const
{
    const double middle = bounds().height() / 2;
    // With a height of 160 and row 2 selected, row 2 spans 64 to 96 and row 3 spans 96 to 128.
    return {0, middle - kRowHeight / 2 + (row - selected_) * kRowHeight, bounds().width(), kRowHeight};
}

void PickerWheelView::drawRect(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF band = rectForRow(selected_).adjusted(4, 0, -4, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SystemColor::systemFill());
    painter.drawRoundedRect(band, 8, 8);

    QFont font = painter.font();
    font.setPointSizeF(kTitlePointSize);
    painter.setFont(font);
    const double half = bounds().height() / 2;
    for (int row = 0; row < titles_.size(); ++row) {
        const QRectF place = rectForRow(row).translated(0, dragOffset_);
        if (!place.intersects(bounds()))
            continue;
        // Rows fade as they turn away from the band.
        const double distance = std::min(1.0, std::abs(place.center().y() - half) / half);
        QColor color = SystemColor::label();
        color.setAlphaF(1.0 - 0.7 * distance);
        painter.setPen(color);
        painter.drawText(place, Qt::AlignCenter, titles_.at(row));
    }
}

void PickerWheelView::touchesBegan(const Touch& touch)
{
    pressY_ = touch.location.y();
    dragOffset_ = 0;
    dragging_ = false;
}

void PickerWheelView::touchesMoved(const Touch& touch)
{
    dragOffset_ = touch.location.y() - pressY_;
    // Once past the slop the touch stays a drag, even if the finger returns to its start.
    dragging_ = dragging_ || std::abs(dragOffset_) > kTapSlop;
    setNeedsDisplay();
}

void PickerWheelView::touchesEnded(const Touch& touch)
{
    if (!dragging_) {
        // A tap at 120 in a height of 160 is 40 below the middle; 40 / 32 rounds to 1, the next
        // row.
        const double fromMiddle = touch.location.y() - bounds().height() / 2;
        settleOn(selected_ + int(std::lround(fromMiddle / kRowHeight)));
        return;
    }
    // Pulling up brings later rows: an offset of -70 rounds to -2 rows, which adds 2.
    settleOn(selected_ - int(std::lround(dragOffset_ / kRowHeight)));
}

void PickerWheelView::touchesCancelled()
{
    dragging_ = false;
    dragOffset_ = 0;
    setNeedsDisplay();
}

void PickerWheelView::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0)
        settleOn(selected_ - notches);
    event->accept();
}

void PickerWheelView::settleOn(int row)
{
    const int previous = selected_;
    selectRow(row);
    dragging_ = false;
    // Compared after clamping, so pulling past the last row while it is selected emits nothing.
    if (selected_ != previous)
        emit selectedRowChanged(selected_);
}

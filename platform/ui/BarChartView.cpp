/*
 * Draws a bar chart whose geometry is computed afresh from the view's bounds on each call, so
 * nothing has to be kept in step after a resize. The plot area is cut into equal slots, and the
 * bar, its band and both labels are placed from their slot. Drawing uses the same rectangle
 * functions that callers can query.
 */
#include "platform/ui/BarChartView.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>

#include <algorithm>

namespace {
// The bar and its band take the middle 60 percent of a slot; the rest is the gap to the
// neighbours.
constexpr double kBarShareOfSlot = 0.6;
} // namespace

BarChartView::BarChartView(QWidget* parent)
    : View(parent),
      formatter_([](double value) { return QString::number(value); }),
      barBackground_(SystemColor::secondarySystemBackground()),
      labelColor_(SystemColor::label())
{
}

void BarChartView::setBars(std::vector<Bar> bars)
{
    bars_ = std::move(bars);
    setNeedsDisplay();
}

void BarChartView::setXLabels(const QStringList& labels)
{
    xLabels_ = labels;
    setNeedsDisplay();
}

QString BarChartView::topLabel(size_t index) const
{
    return index < bars_.size() ? formatter_(bars_[index].value) : QString();
}

double BarChartView::largest() const
{
    // Starting at zero means that a chart without positive values has a largest value of 0, which
    // barRect takes as no height.
    double most = 0;
    for (const Bar& bar : bars_)
        most = std::max(most, bar.value);
    return most;
}

QRectF BarChartView::plotArea() const
{
    // Room for a label and its margin is kept above and below. With a height of 200 and a margin
    // of 5 the plot runs from 23 to 177, and the lower labels from 182 to 200.
    const double top = labelTopMargin_ + kLabelHeight;
    return QRectF(kSideMargin, top, std::max(0.0, bounds().width() - 2 * kSideMargin),
                  std::max(0.0, bounds().height() - top - kLabelHeight - labelTopMargin_));
}

QRectF BarChartView::slotRect(size_t index) const
{
    const QRectF plot = plotArea();
    const double width = bars_.empty() ? 0 : plot.width() / double(bars_.size());
    return QRectF(plot.left() + width * double(index), plot.top(), width, plot.height());
}

QRectF BarChartView::barRect(size_t index) const
{
    const QRectF slot = slotRect(index);
    const double most = largest();
    // Values 5 and 10 give shares of 0.5 and 1. A negative value gets a flat bar, and a largest
    // value of 0 never becomes a divisor.
    const double share = most > 0 && index < bars_.size() ? std::max(0.0, bars_[index].value) / most : 0;
    const double width = slot.width() * kBarShareOfSlot;
    const double height = slot.height() * share;
    return QRectF(slot.center().x() - width / 2, slot.bottom() - height, width, height);
}

QRectF BarChartView::xLabelRect(size_t index) const
{
    const QRectF slot = slotRect(index);
    return QRectF(slot.left(), slot.bottom() + labelTopMargin_, slot.width(), kLabelHeight);
}

void BarChartView::drawRect(QPainter& painter, const QRectF& rect)
{
    View::drawRect(painter, rect);
    const QFontMetricsF metrics(painter.font());
    for (size_t i = 0; i < bars_.size(); ++i) {
        const QRectF slot = slotRect(i);
        const QRectF band(slot.center().x() - slot.width() * kBarShareOfSlot / 2, slot.top(),
                          slot.width() * kBarShareOfSlot, slot.height());
        painter.fillRect(band, barBackground_);
        const QRectF bar = barRect(i);
        painter.fillRect(bar, bars_[i].color);
        painter.setPen(labelColor_);
        // The value label rides on its bar; over the tallest bar it just fits the room plotArea
        // keeps at the top.
        const QRectF top(slot.left(), bar.top() - labelTopMargin_ - kLabelHeight, slot.width(), kLabelHeight);
        painter.drawText(top, Qt::AlignHCenter | Qt::AlignBottom, topLabel(i));
        const QRectF under = xLabelRect(i);
        // value() gives an empty string past the end, so there may be fewer labels than bars.
        painter.drawText(under, Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(xLabels_.value(qsizetype(i)), Qt::ElideRight, under.width()));
    }
}

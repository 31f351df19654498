/*
 * Turns a list of items into pie slices, labels inside them and a legend below. No geometry is
 * stored: it is worked out on each call from the items, the fonts and the view's bounds.
 * sliceAngles is the common source for the painted slice, its outline and its label's position, so
 * these agree. paintedTexts gathers the texts with their places, and drawRect paints that list
 * once the slices are done.
 */
#include "platform/ui/PieChartView.h"

#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <numeric>

namespace {
constexpr double kTextRadiusShare = 0.62;
// Room kept between a slice's label and the slice's edges.
constexpr double kLabelInset = 2;
constexpr double kFullCircle = 360;
// QPainter counts 1/16 degrees counter-clockwise from three o'clock.
constexpr int kQtDegree = 16;
constexpr double kTwelveOClock = 90;
} // namespace

PieChartView::PieChartView(QWidget* parent) : View(parent)
{
    legendFont_.setBold(true);
    legendFont_.setPixelSize(12);
    descriptionFont_.setPixelSize(11);
}

void PieChartView::setItems(std::vector<Item> items)
{
    items_ = std::move(items);
    setNeedsDisplay();
}

double PieChartView::total() const
{
    // Negative values count as 0 here and in sliceAngles, so the spans of a positive total add up
    // to the full circle.
    return std::accumulate(items_.begin(), items_.end(), 0.0,
                           [](double sum, const Item& item) { return sum + std::max(0.0, item.value); });
}

QRectF PieChartView::pieRect() const
{
    const double legend = double(items_.size()) * kLegendLineHeight;
    // In a view 200 wide and 150 high, three items take 54 for the legend and leave a side of 96.
    // The outer max gives an empty pie when the legend alone is taller than the view.
    const double side = std::max(0.0, std::min(bounds().width(), bounds().height() - legend));
    return QRectF((bounds().width() - side) / 2, 0, side, side);
}

std::pair<double, double> PieChartView::sliceAngles(size_t index) const
{
    const double sum = total();
    // Without a positive total there is nothing to divide by; the zero span makes drawSlice and
    // sliceLabel skip the item.
    if (sum <= 0 || index >= items_.size())
        return {0, 0};
    double start = 0;
    for (size_t i = 0; i < index; ++i)
        start += std::max(0.0, items_[i].value) / sum * kFullCircle;
    // For values 1, 1 and 2 the third item starts at 180 and spans 180.
    return {start, std::max(0.0, items_[index].value) / sum * kFullCircle};
}

QRectF PieChartView::legendRect(size_t index) const
{
    const double top = pieRect().bottom() + double(index) * kLegendLineHeight;
    return QRectF(0, top, bounds().width(), kLegendLineHeight);
}

// Every slice first, then the texts: a later slice never covers an earlier slice's label.
void PieChartView::drawRect(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < items_.size(); ++i) {
        drawSlice(painter, i);
        drawSwatch(painter, i);
    }
    for (const PaintedText& text : paintedTexts())
        drawText(painter, text);
}

void PieChartView::drawSlice(QPainter& painter, size_t index) const
{
    const auto [start, span] = sliceAngles(index);
    if (span <= 0)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(items_[index].color);
    // Converts clockwise angles to QPainter's: a slice from 90 spanning 90 starts at 0, three
    // o'clock, and runs -1440 sixteenths, negative being clockwise.
    painter.drawPie(pieRect(), int((kTwelveOClock - start) * kQtDegree), int(-span * kQtDegree));
}

QPainterPath PieChartView::slicePath(size_t index) const
{
    const auto [start, span] = sliceAngles(index);
    QPainterPath path;
    // A slice that fills the circle has no straight edges, so its outline leaves out the lines to
    // the centre that the path below draws.
    if (span >= kFullCircle) {
        path.addEllipse(pieRect());
        return path;
    }
    path.moveTo(pieRect().center());
    path.arcTo(pieRect(), kTwelveOClock - start, -span);
    path.closeSubpath();
    return path;
}

// On the slice's middle line, a little past half way to the rim.
QPointF PieChartView::sliceLabelCentre(size_t index) const
{
    const auto [start, span] = sliceAngles(index);
    const QRectF pie = pieRect();
    const double middle = qDegreesToRadians(start + span / 2);
    const double radius = pie.width() / 2 * kTextRadiusShare;
    // The y axis points down, hence the minus: a middle of 0 degrees lands straight above the
    // centre, 90 degrees to its right.
    return pie.center() + QPointF(std::sin(middle) * radius, -std::cos(middle) * radius);
}

std::optional<PieChartView::PaintedText> PieChartView::sliceLabel(size_t index) const
{
    if (index >= items_.size() || sliceAngles(index).second <= 0)
        return std::nullopt;
    const Item& item = items_[index];
    const QString value = QStringLiteral("%1").arg(item.value);
    const QFontMetricsF metrics(descriptionFont_);
    const QPainterPath slice = slicePath(index);
    for (const QString& label : {item.text + QLatin1Char('\n') + value, value}) {
        // As drawn: a name in another script may come from a taller fallback font.
        const QSizeF size = metrics.size(0, label);
        const QRectF rect(sliceLabelCentre(index) - QPointF(size.width() / 2, size.height() / 2), size);
        // The rectangle is tested with the inset added on each side, but returned at the text's
        // own size.
        if (slice.contains(rect.adjusted(-kLabelInset, -kLabelInset, kLabelInset, kLabelInset)))
            return PaintedText{label, rect, ReadableColor::textOn(item.color), descriptionFont_};
    }
    return std::nullopt;
}

PieChartView::PaintedText PieChartView::legendText(size_t index) const
{
    const QRectF line = legendRect(index);
    const QFontMetricsF metrics(legendFont_);
    const QString text = items_[index].text;
    const double textWidth = std::min(metrics.horizontalAdvance(text), line.width() - 2 * kLegendSwatch);
    const double left = (line.width() - kLegendSwatch * 2 - textWidth) / 2 + kLegendSwatch * 2;
    return PaintedText{metrics.elidedText(text, Qt::ElideRight, textWidth),
                       QRectF(left, line.top(), textWidth, line.height()), SystemColor::label(), legendFont_};
}

std::vector<PieChartView::PaintedText> PieChartView::paintedTexts() const
{
    std::vector<PaintedText> texts;
    // Slices without a label are left out, so a position in this list is not an item's index.
    for (size_t i = 0; i < items_.size(); ++i)
        if (std::optional<PaintedText> label = sliceLabel(i))
            texts.push_back(*label);
    for (size_t i = 0; i < items_.size(); ++i)
        texts.push_back(legendText(i));
    return texts;
}

void PieChartView::drawSwatch(QPainter& painter, size_t index) const
{
    const QRectF text = legendText(index).rect;
    painter.setPen(Qt::NoPen);
    painter.setBrush(items_[index].color);
    painter.drawRect(
        QRectF(text.left() - kLegendSwatch * 2, text.center().y() - kLegendSwatch / 2, kLegendSwatch, kLegendSwatch));
}

void PieChartView::drawText(QPainter& painter, const PaintedText& text)
{
    painter.setPen(text.color);
    painter.setFont(text.font);
    painter.drawText(text.rect, Qt::AlignCenter, text.text);
}

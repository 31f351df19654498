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
    return std::accumulate(items_.begin(), items_.end(), 0.0,
                           [](double sum, const Item& item) { return sum + std::max(0.0, item.value); });
}

QRectF PieChartView::pieRect() const
{
    const double legend = double(items_.size()) * kLegendLineHeight;
    const double side = std::max(0.0, std::min(bounds().width(), bounds().height() - legend));
    return QRectF((bounds().width() - side) / 2, 0, side, side);
}

std::pair<double, double> PieChartView::sliceAngles(size_t index) const
{
    const double sum = total();
    if (sum <= 0 || index >= items_.size())
        return {0, 0};
    double start = 0;
    for (size_t i = 0; i < index; ++i)
        start += std::max(0.0, items_[i].value) / sum * kFullCircle;
    return {start, std::max(0.0, items_[index].value) / sum * kFullCircle};
}

QRectF PieChartView::legendRect(size_t index) const
{
    const double top = pieRect().bottom() + double(index) * kLegendLineHeight;
    return QRectF(0, top, bounds().width(), kLegendLineHeight);
}

// Every slice first, then the labels: a later slice never covers an earlier slice's label.
void PieChartView::drawRect(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < items_.size(); ++i)
        drawSlice(painter, i);
    for (size_t i = 0; i < items_.size(); ++i) {
        drawSliceLabel(painter, i);
        drawLegendLine(painter, i);
    }
}

void PieChartView::drawSlice(QPainter& painter, size_t index) const
{
    const auto [start, span] = sliceAngles(index);
    if (span <= 0)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(items_[index].color);
    painter.drawPie(pieRect(), int((kTwelveOClock - start) * kQtDegree), int(-span * kQtDegree));
}

QRectF PieChartView::sliceLabelRect(size_t index) const
{
    const auto [start, span] = sliceAngles(index);
    const QRectF pie = pieRect();
    const double middle = qDegreesToRadians(start + span / 2);
    const double radius = pie.width() / 2 * kTextRadiusShare;
    const QPointF centre = pie.center() + QPointF(std::sin(middle) * radius, -std::cos(middle) * radius);
    // As wide as the slice is at the label's inner edge (its chord there), at most half the pie.
    const double inner = std::max(0.0, radius - QFontMetricsF(descriptionFont_).height());
    const double chord = span >= 180 ? pie.width() : 2 * inner * std::sin(qDegreesToRadians(span / 2));
    const QSizeF size(std::min(pie.width() / 2, chord), pie.width() / 4);
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

// The pattern's name over its value, each line elided to the slice's width.
void PieChartView::drawSliceLabel(QPainter& painter, size_t index) const
{
    if (sliceAngles(index).second <= 0)
        return;
    const QRectF box = sliceLabelRect(index);
    const QFontMetricsF metrics(descriptionFont_);
    const auto elided = [&](const QString& line) { return metrics.elidedText(line, Qt::ElideRight, box.width()); };
    painter.setPen(ReadableColor::textOn(items_[index].color));
    painter.setFont(descriptionFont_);
    painter.drawText(box, Qt::AlignCenter,
                     elided(items_[index].text) + QLatin1Char('\n')
                         + elided(QStringLiteral("%1").arg(items_[index].value)));
}

void PieChartView::drawLegendLine(QPainter& painter, size_t index) const
{
    const QRectF line = legendRect(index);
    const QFontMetricsF metrics(legendFont_);
    const QString text = items_[index].text;
    const double textWidth = std::min(metrics.horizontalAdvance(text), line.width() - 2 * kLegendSwatch);
    const double left = (line.width() - kLegendSwatch * 2 - textWidth) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(items_[index].color);
    painter.drawRect(QRectF(left, line.center().y() - kLegendSwatch / 2, kLegendSwatch, kLegendSwatch));
    painter.setPen(SystemColor::label());
    painter.setFont(legendFont_);
    const QRectF textBox(left + kLegendSwatch * 2, line.top(), textWidth, line.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, textWidth));
}

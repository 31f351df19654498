#include "platform/ui/PieChartView.h"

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

void PieChartView::drawRect(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < items_.size(); ++i) {
        drawSlice(painter, i);
        drawLegendLine(painter, i);
    }
}

void PieChartView::drawSlice(QPainter& painter, size_t index) const
{
    const auto [start, span] = sliceAngles(index);
    if (span <= 0)
        return;
    const QRectF pie = pieRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(items_[index].color);
    painter.drawPie(pie, int((kTwelveOClock - start) * kQtDegree), int(-span * kQtDegree));

    const double middle = qDegreesToRadians(start + span / 2);
    const double radius = pie.width() / 2 * kTextRadiusShare;
    const QPointF centre = pie.center() + QPointF(std::sin(middle) * radius, -std::cos(middle) * radius);
    const QString text = QStringLiteral("%1\n%2").arg(items_[index].text).arg(items_[index].value);
    painter.setPen(descriptionColor_);
    painter.setFont(descriptionFont_);
    const QRectF box(centre - QPointF(pie.width() / 4, pie.width() / 8), QSizeF(pie.width() / 2, pie.width() / 4));
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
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

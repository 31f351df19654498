#pragma once

#include "platform/ui/View.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Bars side by side in equal slots, each of one colour, its height in proportion to the
// largest value, over a band of the bar background. A label under each bar names it (the
// labels are matched to the bars by position, so an empty label keeps its place) and a
// label on top shows its value through the formatter.
class BarChartView : public View {
    Q_OBJECT
public:
    struct Bar {
        double value;
        QColor color;
    };
    using Formatter = std::function<QString(double)>;
    static constexpr double kLabelHeight = 18;
    static constexpr double kSideMargin = 8;

    explicit BarChartView(QWidget* parent = nullptr);

    const std::vector<Bar>& bars() const { return bars_; }
    void setBars(std::vector<Bar> bars);
    const QStringList& xLabels() const { return xLabels_; }
    void setXLabels(const QStringList& labels);
    void setTopLabelFormatter(Formatter formatter) { formatter_ = std::move(formatter); }
    QString topLabel(size_t index) const;
    void setBarBackgroundColor(const QColor& color) { barBackground_ = color; }
    void setLabelTextColor(const QColor& color) { labelColor_ = color; }
    void setLabelTopMargin(double margin) { labelTopMargin_ = margin; }

    QRectF slotRect(size_t index) const;
    QRectF barRect(size_t index) const;
    QRectF xLabelRect(size_t index) const;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    double largest() const;
    QRectF plotArea() const;

    std::vector<Bar> bars_;
    QStringList xLabels_;
    Formatter formatter_;
    QColor barBackground_;
    QColor labelColor_;
    double labelTopMargin_ = 5;
};

#pragma once

#include "platform/ui/View.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

// A pie of items, each a value, a colour and a text, with the text and the value written
// in its slice (black or white, whichever reads on the slice's colour) and a legend of
// colour swatches and texts under the pie. Slices start at twelve o'clock and go clockwise
// in the order of the items; items of value 0 or less take no slice but keep their legend
// line.
class PieChartView : public View {
    Q_OBJECT
public:
    struct Item {
        double value;
        QColor color;
        QString text;
    };
    static constexpr double kLegendLineHeight = 18;
    static constexpr double kLegendSwatch = 10;

    explicit PieChartView(QWidget* parent = nullptr);

    const std::vector<Item>& items() const { return items_; }
    void setItems(std::vector<Item> items);
    void setDescriptionFont(const QFont& font) { descriptionFont_ = font; }
    void setLegendFont(const QFont& font) { legendFont_ = font; }

    // The square the pie is drawn in: the view's width above the legend.
    QRectF pieRect() const;
    // Start and span of an item's slice in degrees, clockwise from twelve o'clock.
    std::pair<double, double> sliceAngles(size_t index) const;
    QRectF legendRect(size_t index) const;
    // Where a slice's text and value are written: centred in the slice, as wide as the
    // slice is there, at most half the pie.
    QRectF sliceLabelRect(size_t index) const;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    double total() const;
    void drawSlice(QPainter& painter, size_t index) const;
    void drawSliceLabel(QPainter& painter, size_t index) const;
    void drawLegendLine(QPainter& painter, size_t index) const;

    std::vector<Item> items_;
    QFont descriptionFont_;
    QFont legendFont_;
};

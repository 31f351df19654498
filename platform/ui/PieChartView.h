#pragma once

#include "platform/ui/View.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <vector>

class QPainterPath;

// A pie of items, each a value, a colour and a text, with the text and the value written
// in its slice (black or white, whichever reads on the slice's colour) and a legend of
// colour swatches and texts under the pie. Slices start at twelve o'clock and go clockwise
// in the order of the items; items of value 0 or less take no slice but keep their legend
// line. A slice too small for its text shows only its value, or nothing: the legend names
// every item, so no name is cut to a stub.
class PieChartView : public View {
    Q_OBJECT
public:
    struct Item {
        double value;
        QColor color;
        QString text;
    };
    // A text as the chart paints it: lines centred in the rectangle, in that colour and font.
    struct PaintedText {
        QString text;
        QRectF rect;
        QColor color;
        QFont font;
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
    // What a slice has written in it: its text over its value when both fit inside the slice,
    // else the value alone when that fits, else nothing.
    std::optional<PaintedText> sliceLabel(size_t index) const;
    // A legend line's text, beside its swatch, elided to the chart's width.
    PaintedText legendText(size_t index) const;
    // Every text the chart paints: the slices' labels, then the legend.
    std::vector<PaintedText> paintedTexts() const;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    double total() const;
    void drawSlice(QPainter& painter, size_t index) const;
    QPainterPath slicePath(size_t index) const;
    QPointF sliceLabelCentre(size_t index) const;
    void drawSwatch(QPainter& painter, size_t index) const;
    static void drawText(QPainter& painter, const PaintedText& text);

    std::vector<Item> items_;
    QFont descriptionFont_;
    QFont legendFont_;
};

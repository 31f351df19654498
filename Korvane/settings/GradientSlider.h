#pragma once

#include "platform/ui/View.h"

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QVariantMap>

#include <functional>
#include <optional>

// A horizontal slider whose track is a colour gradient, from the minimum to the maximum
// colour or, in rainbow mode, through every hue at the minimum colour's saturation,
// brightness and alpha. A white round thumb shows the value; optional images sit at the
// track's ends and an optional icon inside the thumb. It reports like a control (touch
// down, value changed, touch up inside) and through its action block, and it archives its
// values to a map so a saved layout can restore it.
class GradientSlider : public View {
    Q_OBJECT
public:
    using ActionBlock = std::function<void(GradientSlider&, double)>;
    static constexpr double kMinimumTouchTarget = 44;
    static constexpr int kRainbowStops = 41;

    explicit GradientSlider(QWidget* parent = nullptr);
    // Restored from archive(): the range first, then the value clamped into it.
    explicit GradientSlider(const QVariantMap& archive, QWidget* parent = nullptr);

    QVariantMap archive() const;

    bool hasRainbow() const { return hasRainbow_; }
    void setHasRainbow(bool rainbow);
    QColor minColor() const { return minColor_; }
    void setMinColor(const QColor& color);
    QColor maxColor() const { return maxColor_; }
    void setMaxColor(const QColor& color);
    double value() const { return value_; }
    // Held within [minimumValue, maximumValue].
    void setValue(double value);
    double minimumValue() const { return minimumValue_; }
    void setMinimumValue(double value) { minimumValue_ = value; }
    double maximumValue() const { return maximumValue_; }
    void setMaximumValue(double value) { maximumValue_ = value; }
    std::optional<QImage> minimumValueImage() const { return minimumValueImage_; }
    void setMinimumValueImage(const std::optional<QImage>& image);
    std::optional<QImage> maximumValueImage() const { return maximumValueImage_; }
    void setMaximumValueImage(const std::optional<QImage>& image);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    void setActionBlock(ActionBlock block) { actionBlock_ = std::move(block); }
    double thickness() const { return thickness_; }
    void setThickness(double thickness);
    double thumbSize() const { return thumbSize_; }
    void setThumbSize(double size);
    std::optional<QImage> thumbIcon() const { return thumbIcon_; }
    void setThumbIcon(const std::optional<QImage>& icon);

    // Geometry in the slider's own coordinates.
    QRectF trackRect() const;
    QPointF thumbCenter() const;
    // The square around the thumb that takes a touch: at least 44 points a side.
    QRectF touchTarget() const;
    QRectF thumbIconRect() const;
    double valueForLocation(double x) const;
    QGradientStops trackStops() const;

    QSize sizeHint() const override;

signals:
    void touchDown();
    void valueChanged(double value);
    void touchUpInside();

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled() override { tracking_ = false; }

private:
    double trackLeft() const;
    double trackRightInset() const;
    void moveThumbTo(double x);
    void drawThumb(QPainter& painter) const;

    bool hasRainbow_ = false;
    QColor minColor_;
    QColor maxColor_;
    double value_ = 0;
    double minimumValue_ = 0;
    double maximumValue_ = 1;
    std::optional<QImage> minimumValueImage_;
    std::optional<QImage> maximumValueImage_;
    bool continuous_ = true;
    ActionBlock actionBlock_ = [](GradientSlider&, double) {};
    double thickness_ = 2;
    double thumbSize_ = 28;
    std::optional<QImage> thumbIcon_;
    bool tracking_ = false;
};

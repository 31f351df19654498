/*
 * Draws a horizontal slider with a gradient track and turns touches into values. Drawing and touch
 * handling share the same geometry: trackRect() leaves room for the end images, thumbCenter()
 * places the value on the track, and valueForLocation() turns an x back into a value. A touch that
 * begins on the thumb sets tracking_, and moves and the release count while it is set. They go
 * through setValue(), which clamps and repaints, before the action block and the signals report.
 */
#include "Korvane/settings/GradientSlider.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kImageGap = 13;
constexpr double kEdgeInset = 2;
constexpr double kIconInset = 4;

const char* const kMinColorKey = "minColor";
const char* const kMaxColorKey = "maxColor";
const char* const kValueKey = "value";
const char* const kMinimumValueKey = "minimumValue";
const char* const kMaximumValueKey = "maximumValue";
const char* const kMinimumValueImageKey = "minimumValueImage";
const char* const kMaximumValueImageKey = "maximumValueImage";
const char* const kThicknessKey = "thickness";
const char* const kThumbIconKey = "thumbIcon";

// A missing key, a value of another kind and a null image all come back as no image.
std::optional<QImage> imageIn(const QVariantMap& archive, const char* key)
{
    const QVariant stored = archive.value(QLatin1String(key));
    if (!stored.canConvert<QImage>() || stored.value<QImage>().isNull())
        return std::nullopt;
    return stored.value<QImage>();
}

QColor colorIn(const QVariantMap& archive, const char* key, const QColor& fallback)
{
    const QColor stored = archive.value(QLatin1String(key)).value<QColor>();
    return stored.isValid() ? stored : fallback;
}

// The fallback also replaces a stored value that cannot be read as a number, not just a missing
// one.
double numberIn(const QVariantMap& archive, const char* key, double fallback)
{
    bool ok = false;
    const double stored = archive.value(QLatin1String(key)).toDouble(&ok);
    return ok ? stored : fallback;
}

// No image is stored as an invalid variant, which imageIn() reads back as no image.
QVariant archived(const std::optional<QImage>& image)
{
    return image ? QVariant(*image) : QVariant();
}

} // namespace

GradientSlider::GradientSlider(QWidget* parent)
    : View(parent), minColor_(SystemColor::systemBlue()), maxColor_(SystemColor::systemOrange())
{
}

// The delegated constructor sets its defaults first; keys missing from the map then fall back to
// the values given here, so the colours become two greys rather than blue and orange.
GradientSlider::GradientSlider(const QVariantMap& archive, QWidget* parent) : GradientSlider(parent)
{
    minColor_ = colorIn(archive, kMinColorKey, QColor::fromRgbF(2 / 3.0, 2 / 3.0, 2 / 3.0));
    maxColor_ = colorIn(archive, kMaxColorKey, QColor::fromRgbF(1 / 3.0, 1 / 3.0, 1 / 3.0));
    minimumValue_ = numberIn(archive, kMinimumValueKey, 0);
    maximumValue_ = numberIn(archive, kMaximumValueKey, 1);
    // setValue() clamps against the current range, so the range must be restored before it. With a
    // stored range of 0 to 10, a value of 7 set any earlier would be cut to the default maximum of
    // 1.
    setValue(numberIn(archive, kValueKey, 0));
    minimumValueImage_ = imageIn(archive, kMinimumValueImageKey);
    maximumValueImage_ = imageIn(archive, kMaximumValueImageKey);
    thickness_ = numberIn(archive, kThicknessKey, 2);
    thumbIcon_ = imageIn(archive, kThumbIconKey);
}

QVariantMap GradientSlider::archive() const
{
    return {{kMinColorKey, minColor_},
            {kMaxColorKey, maxColor_},
            {kValueKey, value_},
            {kMinimumValueKey, minimumValue_},
            {kMaximumValueKey, maximumValue_},
            {kMinimumValueImageKey, archived(minimumValueImage_)},
            {kMaximumValueImageKey, archived(maximumValueImage_)},
            {kThicknessKey, thickness_},
            {kThumbIconKey, archived(thumbIcon_)}};
}

void GradientSlider::setHasRainbow(bool rainbow)
{
    hasRainbow_ = rainbow;
    update();
}

void GradientSlider::setMinColor(const QColor& color)
{
    minColor_ = color;
    update();
}

void GradientSlider::setMaxColor(const QColor& color)
{
    maxColor_ = color;
    update();
}

void GradientSlider::setValue(double value)
{
    // std::clamp needs its lower bound not to exceed its upper one. The inner max ensures that:
    // with a minimum of 5 and a maximum of 1 the value is held at 5.
    value_ = std::clamp(value, minimumValue_, std::max(minimumValue_, maximumValue_));
    update();
}

void GradientSlider::setMinimumValueImage(const std::optional<QImage>& image)
{
    minimumValueImage_ = image;
    update();
}

void GradientSlider::setMaximumValueImage(const std::optional<QImage>& image)
{
    maximumValueImage_ = image;
    update();
}

void GradientSlider::setThickness(double thickness)
{
    thickness_ = thickness;
    update();
}

void GradientSlider::setThumbSize(double size)
{
    thumbSize_ = size;
    // The size hint depends on the thumb, so layouts must be told to ask for it again.
    updateGeometry();
    update();
}

void GradientSlider::setThumbIcon(const std::optional<QImage>& icon)
{
    thumbIcon_ = icon;
    update();
}

QSize GradientSlider::sizeHint() const
{
    // Rounded up so that a fractional thumb is not cut: 28.5 asks for a height of 29.
    return QSize(View::sizeHint().width(), int(std::ceil(thumbSize_)));
}

double GradientSlider::trackLeft() const
{
    return minimumValueImage_ ? minimumValueImage_->width() + kImageGap : kEdgeInset;
}

double GradientSlider::trackRightInset() const
{
    return maximumValueImage_ ? maximumValueImage_->width() + kImageGap : kEdgeInset;
}

QRectF GradientSlider::trackRect() const
{
    // In a slider 200 wide with just a minimum image 20 wide, the track starts at 33 and is 200 -
    // 33 - 2 = 165 wide. Images too wide for the slider give a width of 0, not a negative one.
    const double width = std::max(0.0, bounds().width() - trackLeft() - trackRightInset());
    return QRectF(trackLeft(), bounds().height() / 2 - thickness_ / 2, width, thickness_);
}

// An empty range or a track no wider than the thumb leaves the thumb at the track's start.
QPointF GradientSlider::thumbCenter() const
{
    const QRectF track = trackRect();
    const double range = maximumValue_ - minimumValue_;
    const double travel = std::max(0.0, track.width() - thumbSize_);
    const double fraction = range > 0 ? (value_ - minimumValue_) / range : 0;
    // The centre travels over the track less one thumb width, so the thumb stays within the
    // track's ends. On a track 100 wide with a thumb of 28 the travel is 72, and a fraction of
    // 0.25 puts the centre at 50 - 36 + 18 = 32 from the track's left.
    return QPointF(track.center().x() - travel / 2 + fraction * travel, bounds().height() / 2);
}

QRectF GradientSlider::touchTarget() const
{
    // The default thumb of 28 gets a square of 44, which reaches 22 to each side of its centre.
    const double side = std::max(thumbSize_, kMinimumTouchTarget);
    QRectF target(0, 0, side, side);
    target.moveCenter(thumbCenter());
    return target;
}

QRectF GradientSlider::thumbIconRect() const
{
    // A thumb of 28 leaves 24 for the icon. A smaller image is not enlarged past its longer side:
    // 16 by 10 gives a square of 16, into which drawThumb() scales it.
    double side = thumbSize_ - kIconInset;
    if (thumbIcon_)
        side = std::min(side, double(std::max(thumbIcon_->width(), thumbIcon_->height())));
    QRectF icon(0, 0, side, side);
    icon.moveCenter(thumbCenter());
    return icon;
}

// The whole track width spans the range, and an x beyond either end gives that end's value. In a
// range of 0 to 10, an x 30 into a track 100 wide gives 3.
double GradientSlider::valueForLocation(double x) const
{
    const QRectF track = trackRect();
    if (track.width() <= 0)
        return minimumValue_;
    const double fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    return minimumValue_ + fraction * (maximumValue_ - minimumValue_);
}

QGradientStops GradientSlider::trackStops() const
{
    if (!hasRainbow_)
        return {{0.0, minColor_}, {1.0, maxColor_}};
    // Rainbow mode takes saturation, brightness and alpha from the minimum colour and ignores the
    // maximum one. A grey minimum colour has no saturation, so its whole track is that grey.
    const QColor base = minColor_.toHsv();
    QGradientStops stops;
    for (int step = 0; step < kRainbowStops; ++step) {
        const double location = step / double(kRainbowStops - 1);
        // With 41 stops, step 10 lies at 0.25 and has the hue 0.25. The last stop lies at 1.0, but
        // its hue is held just below 1, close to the red where the circle of hues began.
        stops.append(
            {location,
             QColor::fromHsvF(float(std::min(location, 0.9999)), base.hsvSaturationF(), base.valueF(), base.alphaF())});
    }
    return stops;
}

void GradientSlider::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF track = trackRect();
    QLinearGradient gradient(track.left(), 0, track.right(), 0);
    gradient.setStops(trackStops());
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, thickness_ / 2, thickness_ / 2);
    painter.fillPath(trackShape, gradient);
    const double middle = bounds().height() / 2;
    if (minimumValueImage_)
        painter.drawImage(QPointF(0, middle - minimumValueImage_->height() / 2.0), *minimumValueImage_);
    if (maximumValueImage_)
        painter.drawImage(
            QPointF(bounds().width() - maximumValueImage_->width(), middle - maximumValueImage_->height() / 2.0),
            *maximumValueImage_);
    // The thumb is painted last so that it covers the track and the end images.
    drawThumb(painter);
}

void GradientSlider::drawThumb(QPainter& painter) const
{
    const QPointF center = thumbCenter();
    const double radius = thumbSize_ / 2;
    painter.setPen(Qt::NoPen);
    // The shadow is a translucent disc set 2.5 lower; the white disc painted over it leaves just
    // its lower edge in view.
    painter.setBrush(QColor(0, 0, 0, 64));
    painter.drawEllipse(center + QPointF(0, 2.5), radius, radius);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 38), 0.5));
    painter.drawEllipse(center, radius, radius);
    if (thumbIcon_)
        painter.drawImage(thumbIconRect(), *thumbIcon_);
}

void GradientSlider::moveThumbTo(double x)
{
    setValue(valueForLocation(x));
}

void GradientSlider::touchesBegan(const Touch& touch)
{
    // A press does not move the thumb. One that begins outside the target leaves tracking_ off, so
    // its later moves and its release are ignored.
    tracking_ = touchTarget().contains(touch.location);
    if (tracking_)
        emit touchDown();
}

void GradientSlider::touchesMoved(const Touch& touch)
{
    if (!tracking_)
        return;
    // Computed before anything is reported, so a valueChanged handler that sets another value does
    // not alter what the action block receives.
    const double location = valueForLocation(touch.location.x());
    moveThumbTo(touch.location.x());
    if (continuous_) {
        emit valueChanged(value_);
        actionBlock_(*this, location);
    }
}

void GradientSlider::touchesEnded(const Touch& touch)
{
    if (!tracking_)
        return;
    tracking_ = false;
    // The release applies its own position and reports it even when continuous reporting is off,
    // so the final value reaches the listeners in both modes.
    moveThumbTo(touch.location.x());
    actionBlock_(*this, value_);
    emit valueChanged(value_);
    emit touchUpInside();
}

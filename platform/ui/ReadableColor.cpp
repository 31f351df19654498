#include "platform/ui/ReadableColor.h"

#include <algorithm>
#include <cmath>

namespace {

double channel(float value)
{
    return value <= 0.04045f ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// In the eight bits a channel is drawn with, so that what is measured is what is shown.
QColor withLightness(const QColor& hsl, double lightness)
{
    return QColor(QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness), hsl.alphaF()).rgba());
}

}

double ReadableColor::contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColor::textColor(const QColor& color, const QColor& background)
{
    if (contrastRatio(color, background) >= kTextContrast)
        return color;
    // Black reads on any background white does not, and the other way round; with the
    // same hue and saturation the luminance grows with the lightness, so the least move
    // that reads lies between the colour's own lightness and that end.
    const QColor hsl = color.toHsl();
    const bool darker = contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background);
    double reads = darker ? 0.0 : 1.0;
    double fails = hsl.lightnessF();
    for (int step = 0; step < 24; ++step) {
        const double middle = (reads + fails) / 2;
        (contrastRatio(withLightness(hsl, middle), background) >= kTextContrast ? reads : fails) = middle;
    }
    return withLightness(hsl, reads);
}

QColor ReadableColor::textOn(const QColor& fill)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, fill) >= contrastRatio(white, fill) ? black : white;
}

#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

// Colour conversions shared by the store, the share file and the screens, and the
// application's palette. Channels are read as component × 255 truncated toward zero, so a
// colour made from a byte k (k / 255) gives k back exactly.
class UIColorUtil {
public:
    // Short text: an optional "#", then 3 digits (each doubled: "abc" is "aabbcc") or 6
    // digits or more (the first six are read). Each two-character piece is read up to its
    // first non-hexadecimal character; a piece that is missing (a text shorter than six
    // digits) or holds no leading digit reads as 0.
    static QColor colorWithHex(const QString& hex, double alpha = 1.0);
    // The share file's integer form: 0xAARRGGBB in the low 32 bits, never negative.
    static qint64 convertToLong(const QColor& color);

    static QColor kvnRed();
    static QColor kvnOrange();
    static QColor kvnYellow();
    static QColor kvnGreen();
    static QColor kvnTealBlue();
    static QColor kvnBlue();
    static QColor kvnPurple();
    static QColor kvnPink();

    // Free text: blanks around it are ignored, then an optional "#" and an optional "0x",
    // then a run of hexadecimal digits read as one number whose low 24 bits are
    // 0xRRGGBB. No digits read as black. Opaque.
    static QColor colorWithHexString(const QString& text);
    // 0xRRGGBB from the low 24 bits.
    static QColor colorWithHexValue(quint64 hex, double alpha = 1.0);
    // Channels 0 to 255 (clamped), alpha clamped to 0 ... 1.
    static QColor colorWithIntRed(int red, int green, int blue, double alpha = 1.0);
    // Opaque, each channel a uniform random byte 0 to 254.
    static QColor randomOpaqueColor();

    struct HSBA {
        double hue = 0, saturation = 0, brightness = 0, alpha = 0;
    };

    static std::array<int, 4> rgbaComponents(const QColor& color); // red, green, blue, alpha bytes
    static std::array<int, 3> rgbIntegers(const QColor& color);
    static std::array<double, 3> rgbComponents(const QColor& color);
    // Hue 0 ... 1 (0 for greys), saturation, brightness and alpha 0 ... 1.
    static HSBA hsbaComponents(const QColor& color);
    // "#RRGGBB", upper case.
    static QString hexString(const QColor& color);
    // "#RGB" when every channel's two digits are equal ("#F30" for FF3300), else none.
    static std::optional<QString> shortHexString(const QColor& color);
};

#include "Korvane/data/util/UIColorUtil.h"

#include "platform/foundation/Log.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {
constexpr int kPieceLength = 2;

// The value of a hexadecimal digit, or -1 for any other character.
int hexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool isHexDigit(QChar c)
{
    return hexDigitValue(c) >= 0;
}

// The leading hexadecimal digits of a piece (up to two characters); none read as 0.
int readPiece(const QString& text, qsizetype position)
{
    int value = 0;
    for (qsizetype i = position; i < std::min(text.size(), position + kPieceLength) && isHexDigit(text[i]); ++i)
        value = value * 16 + hexDigitValue(text[i]);
    return value;
}

QColor fromBytes(int red, int green, int blue, double alpha)
{
    QColor color = QColor::fromRgb(red, green, blue);
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// component × 255 truncated toward zero, from the colour's own 16-bit channel (c / 65535).
// Integer arithmetic keeps k / 255 → k exact where floating point could land on k − ε.
int byteOf(int channel16)
{
    return channel16 / 257;
}

// Components outside 0 ... 1 (extended range colours) are held to a byte, so that no
// channel spills into its neighbour in the packed forms.
int byteOfComponent(float component)
{
    return int(std::clamp(component, 0.0f, 1.0f) * 255.0f);
}

std::array<int, 4> bytesOf(const QColor& color)
{
    if (color.spec() == QColor::ExtendedRgb)
        return {byteOfComponent(color.redF()), byteOfComponent(color.greenF()), byteOfComponent(color.blueF()),
                byteOfComponent(color.alphaF())};
    const QRgba64 rgba = color.rgba64();
    return {byteOf(rgba.red()), byteOf(rgba.green()), byteOf(rgba.blue()), byteOf(rgba.alpha())};
}
}

QColor UIColorUtil::colorWithHex(const QString& hex, double alpha)
{
    QString digits = hex.startsWith(u'#') ? hex.mid(1) : hex;
    if (digits.size() == 3) {
        QString doubled;
        for (QChar digit : digits)
            doubled += QString(2, digit);
        digits = doubled;
    }
    return fromBytes(readPiece(digits, 0), readPiece(digits, 2), readPiece(digits, 4), alpha);
}

qint64 UIColorUtil::convertToLong(const QColor& color)
{
    if (!color.isValid()) {
        Log::warning(QStringLiteral("Uh oh, not RGB or greyscale"));
        return 0;
    }
    const auto [red, green, blue, alpha] = bytesOf(color);
    return (qint64(alpha) << 24) | (qint64(red) << 16) | (qint64(green) << 8) | qint64(blue);
}

QColor UIColorUtil::kvnRed()
{
    return colorWithIntRed(255, 59, 48);
}
QColor UIColorUtil::kvnOrange()
{
    return colorWithIntRed(255, 149, 0);
}
QColor UIColorUtil::kvnYellow()
{
    return colorWithIntRed(255, 204, 0);
}
QColor UIColorUtil::kvnGreen()
{
    return colorWithIntRed(76, 217, 100);
}
QColor UIColorUtil::kvnTealBlue()
{
    return colorWithIntRed(90, 200, 250);
}
QColor UIColorUtil::kvnBlue()
{
    return colorWithIntRed(0, 122, 255);
}
QColor UIColorUtil::kvnPurple()
{
    return colorWithIntRed(88, 86, 214);
}
QColor UIColorUtil::kvnPink()
{
    return colorWithIntRed(255, 45, 85);
}

// Only the last six digits of the run decide the low 24 bits, so a run of any length
// reads without overflow.
QColor UIColorUtil::colorWithHexString(const QString& text)
{
    QString rest = text.trimmed();
    if (rest.startsWith(u'#'))
        rest.remove(0, 1);
    if (rest.size() > 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X') && isHexDigit(rest[2]))
        rest.remove(0, 2);
    qsizetype length = 0;
    while (length < rest.size() && isHexDigit(rest[length]))
        ++length;
    const QString run = rest.left(length).right(6);
    return colorWithHexValue(run.isEmpty() ? 0 : run.toULongLong(nullptr, 16));
}

QColor UIColorUtil::colorWithHexValue(quint64 hex, double alpha)
{
    return fromBytes(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF), alpha);
}

QColor UIColorUtil::colorWithIntRed(int red, int green, int blue, double alpha)
{
    return fromBytes(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255), alpha);
}

QColor UIColorUtil::randomOpaqueColor()
{
    auto* random = QRandomGenerator::global();
    return colorWithIntRed(int(random->bounded(255)), int(random->bounded(255)), int(random->bounded(255)));
}

std::array<int, 4> UIColorUtil::rgbaComponents(const QColor& color)
{
    return bytesOf(color);
}

std::array<int, 3> UIColorUtil::rgbIntegers(const QColor& color)
{
    const auto bytes = bytesOf(color);
    return {bytes[0], bytes[1], bytes[2]};
}

// From the 16-bit channels in double precision: c / 65535 is the same rational number as
// k / 255 for a colour made from byte k, so the component is exactly k / 255.0.
std::array<double, 3> UIColorUtil::rgbComponents(const QColor& color)
{
    if (color.spec() == QColor::ExtendedRgb)
        return {color.redF(), color.greenF(), color.blueF()};
    const QRgba64 rgba = color.rgba64();
    return {rgba.red() / 65535.0, rgba.green() / 65535.0, rgba.blue() / 65535.0};
}

UIColorUtil::HSBA UIColorUtil::hsbaComponents(const QColor& color)
{
    float hue = 0, saturation = 0, value = 0, alpha = 0;
    color.toHsv().getHsvF(&hue, &saturation, &value, &alpha);
    return {std::max(0.0f, hue), saturation, value, alpha};
}

QString UIColorUtil::hexString(const QColor& color)
{
    const auto bytes = bytesOf(color);
    return QString::asprintf("#%02X%02X%02X", bytes[0], bytes[1], bytes[2]);
}

std::optional<QString> UIColorUtil::shortHexString(const QColor& color)
{
    const QString digits = hexString(color).remove(u'#');
    if (digits[0] != digits[1] || digits[2] != digits[3] || digits[4] != digits[5])
        return std::nullopt;
    return QStringLiteral("#") + digits[0] + digits[2] + digits[4];
}

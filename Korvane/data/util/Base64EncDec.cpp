/*
 * Converts between bytes and Base64 text. Decoding is lenient: it skips characters outside the
 * alphabet, stops at the first "=" and passes groups of four sextets to appendGroup. Encoding
 * leaves the conversion to Qt and adds the line breaks.
 */
#include "Korvane/data/util/Base64EncDec.h"

#include <array>
#include <string_view>

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr qsizetype kLineLength = 76;
constexpr char kLineBreak[] = "\r\n";

// Appends the bytes of up to four sextets (a final group of two or three gives one or two).
void appendGroup(QByteArray& out, const std::array<int, 4>& sextets, int count)
{
    // "TWFu" is 19, 22, 5, 46, which packs to 0x4D616E, the bytes of "Man".
    const unsigned bits = unsigned(sextets[0]) << 18 | unsigned(sextets[1]) << 12 | unsigned(sextets[2]) << 6
        | unsigned(sextets[3]);
    // A lone sextet holds only six bits and yields nothing.
    if (count >= 2)
        out.append(char(bits >> 16));
    if (count >= 3)
        out.append(char(bits >> 8 & 0xFF));
    if (count == 4)
        out.append(char(bits & 0xFF));
}
}

int Base64EncDec::indexOfBase64Char(QChar character)
{
    // Checked before narrowing: U+0141 would otherwise become 0x41, "A".
    if (character.unicode() >= 128)
        return -1;
    const auto position = kAlphabet.find(char(character.unicode()));
    return position == std::string_view::npos ? -1 : int(position);
}

QByteArray Base64EncDec::dataWithBase64CString(const char* text, qsizetype length)
{
    QByteArray out;
    std::array<int, 4> group{};
    int count = 0;
    for (qsizetype i = 0; text && i < length && text[i] != kPad; ++i) {
        const int sextet = indexOfBase64Char(QChar::fromLatin1(text[i]));
        if (sextet < 0)
            continue;
        group[size_t(count++)] = sextet;
        if (count == 4) {
            appendGroup(out, group, count);
            group = {};
            count = 0;
        }
    }
    // "TWE=" leaves three sextets here, giving "Ma".
    appendGroup(out, group, count);
    return out;
}

std::optional<QByteArray> Base64EncDec::dataWithBase64String(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 127)
            return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    return dataWithBase64CString(ascii.constData(), ascii.size());
}

// A break follows every 76th character, except that the output never ends in a break
// after padding.
QString Base64EncDec::stringEncodedWithBase64(const QByteArray& data)
{
    const QByteArray plain = data.toBase64();
    QByteArray out;
    out.reserve(plain.size() + plain.size() / kLineLength * 2 + 2);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        out.append(plain[i]);
        const bool lineFull = (i + 1) % kLineLength == 0;
        const bool last = i + 1 == plain.size();
        // 57 bytes fill 76 characters without padding, so a break ends the output; 56 bytes end in
        // "=" and get none.
        if (lineFull && !(last && plain[i] == kPad))
            out.append(kLineBreak);
    }
    return QString::fromLatin1(out);
}

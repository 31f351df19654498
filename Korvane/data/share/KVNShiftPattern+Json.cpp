#include "Korvane/data/model/KVNShiftPattern.h"

#include "Korvane/data/util/UIColorUtil.h"

#include <QRegularExpression>

#include <cmath>

namespace {
constexpr qint64 kMillisecondsPerMinute = 60000;

// The share file carries colours as 0xAARRGGBB; a text that is not six hexadecimal
// digits (with an optional "#") is no colour and travels as 0.
qint64 colorNumberFromHex(const QString& hex)
{
    static const QRegularExpression sixDigits(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
    if (hex.isNull() || !sixDigits.match(hex).hasMatch())
        return 0;
    return UIColorUtil::convertToLong(UIColorUtil::colorWithHex(hex));
}

// Alpha is dropped: the store keeps RRGGBB only.
QString hexFromColorNumber(const QJsonValue& value)
{
    const quint32 argb = quint32(qint64(value.toDouble()));
    return QString::asprintf("%02X%02X%02X", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Minutes of a "H:mm" length read in GMT; a text that does not read gives 0.
int minutesFromBreakText(const QString& text)
{
    const DateFormatter& gmt = KVNShiftPattern::dateFormatterGMT();
    const std::optional<Date> length = gmt.dateFromString(text);
    const std::optional<Date> zero = gmt.dateFromString(QStringLiteral("0:00"));
    if (!length || !zero)
        return 0;
    return int(length->timeIntervalSince(*zero) / 60);
}
}

QJsonObject KVNShiftPattern::dictionaryForJson() const
{
    return {{"name", name()},
            {"startDate", startTimeString()},
            {"duration", qint64(duration()) * kMillisecondsPerMinute},
            {"breakTime", breaktimeString()},
            {"isHoliday", isHoliday()},
            {"fontColor", colorNumberFromHex(fontColorHex())},
            {"backColor", colorNumberFromHex(backColorHex())},
            {"sortNumber", position()},
            {"uuid", uuid()}};
}

void KVNShiftPattern::setValuesWithJsonDic(const QJsonObject& dictionary)
{
    setName(dictionary.value("name").toString());
    setStartTimeString(dictionary.value("startDate").toString());
    setDuration(int(std::trunc(dictionary.value("duration").toDouble() / kMillisecondsPerMinute)));
    setBreakTime(minutesFromBreakText(dictionary.value("breakTime").toString()));
    setIsHoliday(dictionary.value("isHoliday").toBool());
    setFontColorHex(hexFromColorNumber(dictionary.value("fontColor")));
    setBackColorHex(hexFromColorNumber(dictionary.value("backColor")));
    setPosition(dictionary.value("sortNumber").toInt());
    setUuid(dictionary.value("uuid").toString());
}

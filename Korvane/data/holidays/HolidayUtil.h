#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Why a holiday download brought no list. The description is ours, never the
// network layer's text (that one quotes the address, and with it the service key).
struct HolidayError {
    enum class Kind { Download, Parse };
    Kind kind = Kind::Download;
    QString localizedDescription;
};

// Fetches the public holidays of one region from the web calendar service
// configured in HolidayServiceSettings.
class HolidayUtil {
public:
    // items: the "items" of the answer when it is an array of objects, otherwise none.
    using Block =
        std::function<void(const std::optional<QList<QJsonObject>>& items, const std::optional<HolidayError>& error)>;

    // identifier: region word, "__", language code ("japanese__ja"). The block runs
    // once, on the session's own delegate queue (a background thread).
    static void getHolidayAtCountry(const QString& identifier, Block block);

    // The day of one item: its "start" "date" text, "yyyy-MM-dd" with digits only,
    // naming a real day. Anything else gives none, and the item is skipped.
    static std::optional<QDate> holidayDateOfItem(const QJsonObject& item);

    // Answers larger than this are cut off and count as a failed download.
    static constexpr qint64 kMaximumAnswerBytes = 4 * 1024 * 1024;
};

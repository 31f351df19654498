#include "platform/eventstore/EventStoreText.h"

#include "platform/foundation/Bundle.h"

#include <array>

namespace {
struct Entry {
    EventStoreText::Key key;
    const char* english;
    const char* japanese;
};

using Key = EventStoreText::Key;
constexpr std::array kTable{
    Entry{Key::DefaultCalendar, "Calendar", "カレンダー"},
    Entry{Key::HolidaysCalendar, "Holidays", "祝日"},
    Entry{Key::BirthdaysCalendar, "Birthdays", "誕生日"},
    Entry{Key::LocalSource, "On My Device", "このデバイス内"},
    Entry{Key::SubscribedSource, "Subscribed Calendars", "照会カレンダー"},
    Entry{Key::OtherSource, "Other", "その他"},
};
}

QString EventStoreText::text(Key key)
{
    const bool japanese = Bundle::localizationLanguage() == QLatin1String("ja");
    for (const Entry& entry : kTable)
        if (entry.key == key)
            return QString::fromUtf8(japanese ? entry.japanese : entry.english);
    return {};
}

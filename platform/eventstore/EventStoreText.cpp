/*
 * Looks up the names of built-in calendars and sources in a constant table that pairs a key with
 * its English and Japanese wording; a new key needs a row.
 */
#include "platform/eventstore/EventStoreText.h"

#include "platform/foundation/BuiltInText.h"

namespace {
using Key = EventStoreText::Key;
using Entry = BuiltInText<Key>;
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
    return builtInText(kTable, key);
}

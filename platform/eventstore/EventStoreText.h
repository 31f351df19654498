#pragma once

#include <QString>

// The names the device gives the calendars it makes and the accounts they belong to, in
// the user's language (Bundle::localizationLanguage), as the device's own settings would.
class EventStoreText {
public:
    enum class Key { DefaultCalendar, HolidaysCalendar, BirthdaysCalendar, LocalSource, SubscribedSource, OtherSource };

    static QString text(Key key);
};

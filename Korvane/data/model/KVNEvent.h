#pragma once

#include "platform/foundation/Date.h"
#include "platform/store/EntityDeclaration.h"
#include "platform/store/ManagedObject.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class KVNShiftPattern;
class KVNUser;

// The entry's properties in slot order, declared once (platform/store/EntityDeclaration.h).
#define KVN_EVENT_PROPERTIES(ATTRIBUTE, TO_ONE, TO_MANY)                                                               \
    ATTRIBUTE(type, Integer16)                                                                                         \
    ATTRIBUTE(year, Integer16)                                                                                         \
    ATTRIBUTE(month, Integer16)                                                                                        \
    ATTRIBUTE(day, Integer16)                                                                                          \
    ATTRIBUTE(startDateTime, Double)                                                                                   \
    ATTRIBUTE(duration, Integer16)                                                                                     \
    ATTRIBUTE(isAllday, Boolean)                                                                                       \
    ATTRIBUTE(isHoliday, Boolean)                                                                                      \
    ATTRIBUTE(note, String)                                                                                            \
    ATTRIBUTE(icon, String)                                                                                            \
    ATTRIBUTE(icon2, String)                                                                                           \
    ATTRIBUTE(iconType, Integer16)                                                                                     \
    ATTRIBUTE(iconType2, Integer16)                                                                                    \
    ATTRIBUTE(color, String)                                                                                           \
    ATTRIBUTE(eventIdentifier, String)                                                                                 \
    ATTRIBUTE(createDate, Double)                                                                                      \
    ATTRIBUTE(updateDate, Double)                                                                                      \
    ATTRIBUTE(googleSyncDate, Double)                                                                                  \
    ATTRIBUTE(googleEventID, String)                                                                                   \
    ATTRIBUTE(iCalSyncDate, Double)                                                                                    \
    TO_ONE(shiftPattern, KVNShiftPattern, events)                                                                      \
    TO_ONE(user, KVNUser, events)

// One dated entry of one person: a shift (type 0), a note (1) or a public holiday (2).
// Moments are seconds since the reference date, as the store keeps them.
class KVNEvent : public ManagedObject {
public:
    STORE_ENTITY(KVNEvent, KVN_EVENT_PROPERTIES);
    enum EventType { EventTypeShift = 0, EventTypeNote = 1, EventTypeHoliday = 2 };

    static const QString& entityName();

    int type() const { return integerValue(Slot::type); }
    void setType(int type) { setValue(Slot::type, qint64(type)); }
    int eventType() const { return type(); }
    void setEventType(int type) { setType(type); }
    int year() const { return integerValue(Slot::year); }
    void setYear(int year) { setValue(Slot::year, qint64(year)); }
    int month() const { return integerValue(Slot::month); }
    void setMonth(int month) { setValue(Slot::month, qint64(month)); }
    int day() const { return integerValue(Slot::day); }
    void setDay(int day) { setValue(Slot::day, qint64(day)); }
    double startDateTime() const { return doubleValue(Slot::startDateTime); }
    void setStartDateTime(double seconds) { setValue(Slot::startDateTime, seconds); }
    int duration() const { return integerValue(Slot::duration); }
    void setDuration(int minutes) { setValue(Slot::duration, qint64(minutes)); }
    bool isAllday() const { return boolValue(Slot::isAllday); }
    void setIsAllday(bool allday) { setValue(Slot::isAllday, qint64(allday)); }
    bool isHoliday() const { return boolValue(Slot::isHoliday); }
    void setIsHoliday(bool holiday) { setValue(Slot::isHoliday, qint64(holiday)); }
    QString note() const { return stringValue(Slot::note); }
    void setNote(const QString& note) { setStringValue(Slot::note, note); }
    QString icon() const { return stringValue(Slot::icon); }
    void setIcon(const QString& icon) { setStringValue(Slot::icon, icon); }
    QString icon2() const { return stringValue(Slot::icon2); }
    void setIcon2(const QString& icon) { setStringValue(Slot::icon2, icon); }
    int iconType() const { return integerValue(Slot::iconType); }
    void setIconType(int type) { setValue(Slot::iconType, qint64(type)); }
    int iconType2() const { return integerValue(Slot::iconType2); }
    void setIconType2(int type) { setValue(Slot::iconType2, qint64(type)); }
    QString color() const { return stringValue(Slot::color); }
    void setColor(const QString& color) { setStringValue(Slot::color, color); }
    QString eventIdentifier() const { return stringValue(Slot::eventIdentifier); }
    void setEventIdentifier(const QString& identifier) { setStringValue(Slot::eventIdentifier, identifier); }
    double createDate() const { return doubleValue(Slot::createDate); }
    void setCreateDate(double seconds) { setValue(Slot::createDate, seconds); }
    double updateDate() const { return doubleValue(Slot::updateDate); }
    void setUpdateDate(double seconds) { setValue(Slot::updateDate, seconds); }
    double googleSyncDate() const { return doubleValue(Slot::googleSyncDate); }
    void setGoogleSyncDate(double seconds) { setValue(Slot::googleSyncDate, seconds); }
    QString googleEventID() const { return stringValue(Slot::googleEventID); }
    void setGoogleEventID(const QString& identifier) { setStringValue(Slot::googleEventID, identifier); }
    double iCalSyncDate() const { return doubleValue(Slot::iCalSyncDate); }
    void setICalSyncDate(double seconds) { setValue(Slot::iCalSyncDate, seconds); }

    KVNShiftPattern* shiftPattern() const;
    void setShiftPattern(const KVNShiftPattern* pattern);
    KVNUser* user() const;
    void setUser(const KVNUser* user);

    struct TimeOfDay {
        int hour = 0;
        int minute = 0;
    };
    // The time of day an entry of that kind starts at: the pattern's start for a shift
    // with a working pattern, else 00:00.
    static TimeOfDay startTimeOf(int type, KVNShiftPattern* pattern);
    // That time of day on that day, in the device's current time zone.
    static std::optional<Date> startDateOn(int year, int month, int day, TimeOfDay time);
    // Recomputes startDateTime from the day and the pattern's start time, in the
    // device's current time zone (00:00 for notes, holidays and days off).
    void updateStartDate();
    // Runs updateStartDate, so reading the start writes the entry.
    Date startDate();
    void setStartDate(Date date);
    // The stored start plus the duration (the start is not recomputed).
    Date endDate() const;
    // The first line of the note; "" without a note.
    QString title() const;
    bool isIconEmoji() const;
    bool isIcon2Emoji() const;
    bool hasEmojiIcons() const;
    // The emoji icons joined by one space, icon first.
    QString emojiIcons() const;

    // ==== Share-file codec (KVNEvent+Json.cpp)
    // Recomputes the start first (so it writes the entry).
    QJsonObject dictionaryForJson();
    void setValuesWithJsonDic(const QJsonObject& dictionary);
    // ==== end of share-file codec
};

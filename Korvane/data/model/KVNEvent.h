#pragma once

#include "platform/foundation/Date.h"
#include "platform/store/ManagedObject.h"

#include <QJsonObject>
#include <QString>

class KVNShiftPattern;
class KVNUser;

// One dated entry of one person: a shift (type 0), a note (1) or a public holiday (2).
// Moments are seconds since the reference date, as the store keeps them.
class KVNEvent : public ManagedObject {
public:
    // Property slots, in the order the model declares them.
    enum Property {
        Type, Year, Month, Day, StartDateTime, Duration, IsAllday, IsHoliday, Note, Icon, Icon2,
        IconType, IconType2, Color, EventIdentifier, CreateDate, UpdateDate, GoogleSyncDate,
        GoogleEventID, ICalSyncDate, ShiftPatternRelation, UserRelation,
    };
    enum EventType { EventTypeShift = 0, EventTypeNote = 1, EventTypeHoliday = 2 };

    static const QString& entityName();

    int type() const { return integerValue(Type); }
    void setType(int type) { setValue(Type, qint64(type)); }
    int eventType() const { return type(); }
    void setEventType(int type) { setType(type); }
    int year() const { return integerValue(Year); }
    void setYear(int year) { setValue(Year, qint64(year)); }
    int month() const { return integerValue(Month); }
    void setMonth(int month) { setValue(Month, qint64(month)); }
    int day() const { return integerValue(Day); }
    void setDay(int day) { setValue(Day, qint64(day)); }
    double startDateTime() const { return doubleValue(StartDateTime); }
    void setStartDateTime(double seconds) { setValue(StartDateTime, seconds); }
    int duration() const { return integerValue(Duration); }
    void setDuration(int minutes) { setValue(Duration, qint64(minutes)); }
    bool isAllday() const { return boolValue(IsAllday); }
    void setIsAllday(bool allday) { setValue(IsAllday, qint64(allday)); }
    bool isHoliday() const { return boolValue(IsHoliday); }
    void setIsHoliday(bool holiday) { setValue(IsHoliday, qint64(holiday)); }
    QString note() const { return stringValue(Note); }
    void setNote(const QString& note) { setStringValue(Note, note); }
    QString icon() const { return stringValue(Icon); }
    void setIcon(const QString& icon) { setStringValue(Icon, icon); }
    QString icon2() const { return stringValue(Icon2); }
    void setIcon2(const QString& icon) { setStringValue(Icon2, icon); }
    int iconType() const { return integerValue(IconType); }
    void setIconType(int type) { setValue(IconType, qint64(type)); }
    int iconType2() const { return integerValue(IconType2); }
    void setIconType2(int type) { setValue(IconType2, qint64(type)); }
    QString color() const { return stringValue(Color); }
    void setColor(const QString& color) { setStringValue(Color, color); }
    QString eventIdentifier() const { return stringValue(EventIdentifier); }
    void setEventIdentifier(const QString& identifier) { setStringValue(EventIdentifier, identifier); }
    double createDate() const { return doubleValue(CreateDate); }
    void setCreateDate(double seconds) { setValue(CreateDate, seconds); }
    double updateDate() const { return doubleValue(UpdateDate); }
    void setUpdateDate(double seconds) { setValue(UpdateDate, seconds); }
    double googleSyncDate() const { return doubleValue(GoogleSyncDate); }
    void setGoogleSyncDate(double seconds) { setValue(GoogleSyncDate, seconds); }
    QString googleEventID() const { return stringValue(GoogleEventID); }
    void setGoogleEventID(const QString& identifier) { setStringValue(GoogleEventID, identifier); }
    double iCalSyncDate() const { return doubleValue(ICalSyncDate); }
    void setICalSyncDate(double seconds) { setValue(ICalSyncDate, seconds); }

    KVNShiftPattern* shiftPattern() const;
    void setShiftPattern(const KVNShiftPattern* pattern);
    KVNUser* user() const;
    void setUser(const KVNUser* user);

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

#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/store/ManagedObject.h"

#include <QColor>
#include <QList>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class KVNCompany;
class KVNEvent;

// One kind of shift of a company: its start time of day ("H:mm"), length, break,
// alarm, colour and place in the company's ordered list.
class KVNShiftPattern : public ManagedObject {
public:
    enum Property {
        Name, StartTimeString, Duration, BreakTime, Alarm, AlarmMinute, IsHoliday, FontColorHex,
        BackColorHex, Position, Uuid, CompanyRelation, EventsRelation,
    };

    static const QString& entityName();

    QString name() const { return stringValue(Name); }
    void setName(const QString& name) { setStringValue(Name, name); }
    QString startTimeString() const { return stringValue(StartTimeString); }
    void setStartTimeString(const QString& text) { setStringValue(StartTimeString, text); }
    int duration() const { return integerValue(Duration); }
    void setDuration(int minutes) { setValue(Duration, qint64(minutes)); }
    int breakTime() const { return integerValue(BreakTime); }
    void setBreakTime(int minutes) { setValue(BreakTime, qint64(minutes)); }
    bool alarm() const { return boolValue(Alarm); }
    void setAlarm(bool alarm) { setValue(Alarm, qint64(alarm)); }
    int alarmMinute() const { return integerValue(AlarmMinute); }
    void setAlarmMinute(int minutes) { setValue(AlarmMinute, qint64(minutes)); }
    bool isHoliday() const { return boolValue(IsHoliday); }
    void setIsHoliday(bool holiday) { setValue(IsHoliday, qint64(holiday)); }
    QString fontColorHex() const { return stringValue(FontColorHex); }
    void setFontColorHex(const QString& hex) { setStringValue(FontColorHex, hex); }
    QString backColorHex() const { return stringValue(BackColorHex); }
    void setBackColorHex(const QString& hex) { setStringValue(BackColorHex, hex); }
    int position() const { return integerValue(Position); }
    void setPosition(int position) { setValue(Position, qint64(position)); }
    QString uuid() const { return stringValue(Uuid); }
    void setUuid(const QString& uuid) { setStringValue(Uuid, uuid); }

    KVNCompany* company() const;
    void setCompany(const KVNCompany* company);
    QList<KVNEvent*> events() const;

    // A moment whose hour and minute in the system time zone are the start time;
    // a pattern without a start time first stores "8:00".
    Date startDate();
    Date endDate();
    // Moves the start and keeps the end time of day.
    void setStartDate(Date date);
    // Sets the duration from the start to the end's time of day; an end at or before
    // the start means the next day (22:00 to 6:00 is 480, equal times are 1440).
    void setEndDate(Date date);

    double workingTimeSeconds() const;
    QString workingTimeString() const;
    Date breaktimeDate() const;
    QString breaktimeString() const;
    QString formattedStartTimeString();
    QString formattedEndTimeString();

    // Black when the stored text is absent or not hexadecimal; "#" is accepted.
    QColor fontColor() const;
    // Stores "RRGGBB" in upper case; alpha is dropped.
    void setFontColor(const QColor& color);

    QString localizedAlarmTimeString() const;
    static const QList<int>& alarmTimeValues();
    static QStringList localizedAlarmTimeStrings();
    // The index of the offset in alarmTimeValues; its count when there is none.
    static int indexOfAlarmTime(int minutes);

    // "H:mm" in the system time zone (storage form of the start time).
    static const DateFormatter& dateFormatterDefault();
    // "H:mm" in GMT (lengths).
    static const DateFormatter& dateFormatterGMT();
    // Short time style of the current locale (display).
    static const DateFormatter& dateFormatterShortTime();

    // ==== Share-file codec (KVNShiftPattern+Json.cpp)
    QJsonObject dictionaryForJson() const;
    void setValuesWithJsonDic(const QJsonObject& dictionary);
    // ==== end of share-file codec
};

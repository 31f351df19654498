#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/store/EntityDeclaration.h"
#include "platform/store/ManagedObject.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class KVNCompany;
class KVNEvent;

// The pattern's properties in slot order, declared once (platform/store/EntityDeclaration.h).
// Its entries are only nullified with it: the data controller deletes them itself first.
#define KVN_SHIFT_PATTERN_PROPERTIES(ATTRIBUTE, TO_ONE, TO_MANY)                                                       \
    ATTRIBUTE(name, String)                                                                                            \
    ATTRIBUTE(startTimeString, String)                                                                                 \
    ATTRIBUTE(duration, Integer16)                                                                                     \
    ATTRIBUTE(breakTime, Integer16)                                                                                    \
    ATTRIBUTE(alarm, Boolean)                                                                                          \
    ATTRIBUTE(alarmMinute, Integer16)                                                                                  \
    ATTRIBUTE(isHoliday, Boolean)                                                                                      \
    ATTRIBUTE(fontColorHex, String)                                                                                    \
    ATTRIBUTE(backColorHex, String)                                                                                    \
    ATTRIBUTE(position, Integer16)                                                                                     \
    ATTRIBUTE(uuid, String)                                                                                            \
    TO_ONE(company, KVNCompany, shiftPatterns)                                                                         \
    TO_MANY(events, KVNEvent, shiftPattern, Nullify)

// One kind of shift of a company: its start time of day ("H:mm"), length, break,
// alarm, colour and place in the company's ordered list.
class KVNShiftPattern : public ManagedObject {
public:
    STORE_ENTITY(KVNShiftPattern, KVN_SHIFT_PATTERN_PROPERTIES);

    static const QString& entityName();

    QString name() const { return stringValue(Slot::name); }
    void setName(const QString& name) { setStringValue(Slot::name, name); }
    QString startTimeString() const { return stringValue(Slot::startTimeString); }
    void setStartTimeString(const QString& text) { setStringValue(Slot::startTimeString, text); }
    int duration() const { return integerValue(Slot::duration); }
    void setDuration(int minutes) { setValue(Slot::duration, qint64(minutes)); }
    int breakTime() const { return integerValue(Slot::breakTime); }
    void setBreakTime(int minutes) { setValue(Slot::breakTime, qint64(minutes)); }
    bool alarm() const { return boolValue(Slot::alarm); }
    void setAlarm(bool alarm) { setValue(Slot::alarm, qint64(alarm)); }
    int alarmMinute() const { return integerValue(Slot::alarmMinute); }
    void setAlarmMinute(int minutes) { setValue(Slot::alarmMinute, qint64(minutes)); }
    bool isHoliday() const { return boolValue(Slot::isHoliday); }
    void setIsHoliday(bool holiday) { setValue(Slot::isHoliday, qint64(holiday)); }
    QString fontColorHex() const { return stringValue(Slot::fontColorHex); }
    void setFontColorHex(const QString& hex) { setStringValue(Slot::fontColorHex, hex); }
    QString backColorHex() const { return stringValue(Slot::backColorHex); }
    void setBackColorHex(const QString& hex) { setStringValue(Slot::backColorHex, hex); }
    int position() const { return integerValue(Slot::position); }
    void setPosition(int position) { setValue(Slot::position, qint64(position)); }
    QString uuid() const { return stringValue(Slot::uuid); }
    void setUuid(const QString& uuid) { setStringValue(Slot::uuid, uuid); }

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

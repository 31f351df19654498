/*
 * Tests what entries, patterns and persons work out from their own fields: start and end moments,
 * durations, time and alarm texts, colours, titles and emoji. Many tests run a table of cases,
 * making each entity through the fixture and reading it back after its setters ran. Reading
 * startDate on an entry or a pattern can also store a value, so the order of the reads is part of
 * what the start tests check. Time zone, clock and locale are set by scoped objects, which have to
 * exist before the values that depend on them are made.
 */
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "tests/support/KorvaneStoreFixture.h"

#include "platform/foundation/TimeZone.h"

#include <QColor>

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class EntityTest : public KorvaneStoreFixture {};

TEST_F(EntityTest, EntryStartsAtThePatternTimeInTheCurrentZone)
{
    // hour and minute are the expected wall time of the entry; for a working shift they are also
    // the start given to its pattern.
    struct Case {
        const char* zone;
        int type;
        bool dayOff;
        int hour;
        int minute = 0;
        int month = 3;
        int day = 10;
        std::optional<int> utcOffsetHours = std::nullopt; // where the wall time alone is ambiguous
    };
    // 2024-03-10 is the day New York moves its clocks forward; on 2024-11-03 it shows
    // 1:00 to 2:00 twice, and a shift starting at 1:30 starts at the first (EDT).
    const Case cases[] = {
        {"Asia/Tokyo", KVNEvent::EventTypeShift, false, 8},
        {"America/New_York", KVNEvent::EventTypeShift, false, 8},
        {"Europe/London", KVNEvent::EventTypeShift, false, 8},
        {"Pacific/Kiritimati", KVNEvent::EventTypeShift, false, 8},
        {"America/New_York", KVNEvent::EventTypeShift, true, 0},
        {"Asia/Tokyo", KVNEvent::EventTypeNote, false, 0},
        {"America/Los_Angeles", KVNEvent::EventTypeHoliday, false, 0},
        {"America/New_York", KVNEvent::EventTypeShift, false, 1, 30, 11, 3, -4},
    };
    KVNUser* owner = controller.defaultUser();
    for (const auto& c : cases) {
        // Made before the pattern, the entry and the expected moment, so that all three are worked
        // out in the zone of the case.
        ScopedTimeZone caseZone(QString::fromLatin1(c.zone));
        ScopedNow now(localDate(2030, 7, 4, 13, 27, 45)); // the current time of day must not leak in
        // Where the start must not come from the pattern, the pattern says 8:00, so a day off, a
        // note or a holiday that used it by mistake would start at 8:00 and not at 0:00. The
        // minute is padded to two digits, as in 8:00 or 1:30.
        KVNShiftPattern* shift = addPattern({QStringLiteral("day"),
                                             c.type == KVNEvent::EventTypeShift && !c.dayOff
                                                 ? QStringLiteral("%1:%2").arg(c.hour).arg(c.minute, 2, 10, QChar('0'))
                                                 : QStringLiteral("8:00")});
        shift->setIsHoliday(c.dayOff);
        KVNEvent* event = controller.createEvent();
        event->setUser(owner);
        event->setType(c.type);
        event->setShiftPattern(shift);
        event->setYear(2024);
        event->setMonth(c.month);
        event->setDay(c.day);
        event->setDuration(c.type == KVNEvent::EventTypeNote ? 1440 : 540);
        const Date expected = localDate(2024, c.month, c.day, c.hour, c.minute);
        // Read before startDateTime and endDate are checked, because this read works out the start
        // and stores it, and the other two use the stored value.
        EXPECT_EQ(event->startDate(), expected) << c.zone << " type " << c.type;
        if (c.utcOffsetHours) {
            // The expected moment is built from the same wall time, so both sides could pick the
            // second 1:30 and still agree. An offset of -4 hours, or -14400 seconds, proves that
            // it is the first.
            EXPECT_EQ(TimeZone::system().secondsFromGMT(event->startDate()), *c.utcOffsetHours * 3600) << c.zone;
        }
        EXPECT_EQ(event->startDateTime(), expected.timeIntervalSinceReferenceDate()) << "reading stores the start";
        // The duration counts elapsed minutes, not wall time: the New York day off starts at 0:00
        // on the day the clocks move forward, and its 540 minutes end at 10:00 by the clock.
        EXPECT_EQ(event->endDate(), expected.addingTimeInterval(event->duration() * 60.0)) << c.zone;
    }
}

TEST_F(EntityTest, EntryFollowsAChangedPatternStartWhenRead)
{
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* shift = addPattern({QStringLiteral("early")});
    KVNEvent* event = controller.createShiftEventWithUser(owner, shift, 2024, 3, 10);
    shift->setStartTimeString(QStringLiteral("9:00"));
    // Has to be read before startDate: that call stores the new start, and the end would move
    // along with it.
    EXPECT_EQ(event->endDate(), localDate(2024, 3, 10, 17, 0)) << "the end uses the stored start";
    EXPECT_EQ(event->startDate(), localDate(2024, 3, 10, 9, 0));
    EXPECT_EQ(Date(event->startDateTime()), localDate(2024, 3, 10, 9, 0));
}

TEST_F(EntityTest, PatternWithoutStartReadsAsEightAndStoresIt)
{
    KVNShiftPattern* shift = addPattern({QStringLiteral("none"), QString()});
    ASSERT_TRUE(shift->startTimeString().isNull());
    // A pattern made by the controller gets 10:00 at once, so the 8:00 below is the answer for a
    // missing text and not the start of a new pattern.
    EXPECT_EQ(controller.createShiftPattern()->startTimeString(), "10:00");
    // This read fills in the missing text, which is why startTimeString is null before it and 8:00
    // after it.
    const Date start = shift->startDate();
    EXPECT_EQ(KVNShiftPattern::dateFormatterDefault().stringFromDate(start), "8:00");
    EXPECT_EQ(shift->startTimeString(), "8:00");
}

// Start texts in the formatter's own form are read without it: the moment must be the one
// the formatter reads, in zones with summer time on the day it reads them on, or odd offsets.
TEST_F(EntityTest, PatternStartIsTheMomentTheFormatterReads)
{
    const char* const zones[] = {"Asia/Tokyo",          "America/New_York", "America/Sao_Paulo",
                                 "Australia/Lord_Howe", "Asia/Kathmandu",   "Pacific/Apia"};
    // The last three texts are doubtful ones: a one-digit minute, hour 24 and a trailing space.
    // The test sets no answer of its own for them and takes whatever the formatter gives.
    const char* const texts[] = {"9:00", "09:00", "0:00", "23:59", "12:30", "7:5", "24:00", "9:00 "};
    for (const char* zone : zones) {
        ScopedTimeZone caseZone(QString::fromLatin1(zone));
        for (const char* text : texts) {
            KVNShiftPattern* shift = addPattern({QStringLiteral("p"), QString::fromLatin1(text), 60});
            const auto read = KVNShiftPattern::dateFormatterDefault().dateFromString(QString::fromLatin1(text));
            // A text the formatter rejects has to read as 8:00, like a missing one. The moment is
            // worked out again for each case because it depends on the zone.
            const auto fallback = KVNShiftPattern::dateFormatterDefault().dateFromString(QStringLiteral("8:00"));
            ASSERT_TRUE(fallback);
            EXPECT_EQ(shift->startDate(), read.value_or(*fallback)) << zone << " \"" << text << '"';
        }
    }
}

TEST_F(EntityTest, PatternTimeArithmeticKeepsTheEndOrWrapsToTheNextDay)
{
    // Moving the start keeps the end, and moving the end keeps the start. The duration is the
    // distance from start to end, with a day added when the end is not later: 22:00 to 6:00 gives
    // 480 minutes, and 8:00 to 8:00 gives 1440.
    struct Case {
        const char* start;
        int duration;
        bool movesStart; // else moves the end
        int hour, minute;
        int expectedDuration;
        const char* expectedStart;
    };
    const Case cases[] = {
        {"8:00", 540, true, 9, 0, 480, "9:00"},    // the end stays at 17:00
        {"8:00", 540, false, 8, 0, 1440, "8:00"},  // end equal to start: a whole day
        {"22:00", 60, false, 6, 0, 480, "22:00"},  // end before start: the next day
        {"8:00", 540, false, 17, 30, 570, "8:00"}, // only the time of day counts
        {"0:00", 60, true, 23, 30, 90, "23:30"},   // end 1:00 now lies on the next day
    };
    for (const auto& c : cases) {
        KVNShiftPattern* shift = addPattern({QStringLiteral("p"), QString::fromLatin1(c.start), c.duration});
        const Date moment = localDate(2031, 11, 20, c.hour, c.minute); // any date: the day part is dropped
        if (c.movesStart)
            shift->setStartDate(moment);
        else
            shift->setEndDate(moment);
        EXPECT_EQ(shift->duration(), c.expectedDuration) << c.start << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(shift->startTimeString(), c.expectedStart);
    }
}

TEST_F(EntityTest, PatternTextsAndAlarmTable)
{
    struct Case {
        int duration, breakTime;
        const char* working;
        const char* breakText;
    };
    const Case cases[] = {
        {600, 0, "10:00", "0:00"}, {540, 60, "8:00", "1:00"},   {545, 60, "8:05", "1:00"},
        {570, 90, "8:00", "1:30"}, {1440, 45, "23:15", "0:45"},
    };
    for (const auto& c : cases) {
        KVNShiftPattern* shift = addPattern({QStringLiteral("p"), QStringLiteral("8:00"), c.duration});
        shift->setBreakTime(c.breakTime);
        // Working time is the duration less the break: 545 - 60 is 485 minutes, shown as 8:05, and
        // 1440 - 45 is 1395, shown as 23:15. Minutes always take two digits, hours do not.
        EXPECT_EQ(shift->workingTimeString(), c.working) << c.duration << "-" << c.breakTime;
        EXPECT_EQ(shift->breaktimeString(), c.breakText) << c.breakTime;
        EXPECT_EQ(shift->workingTimeSeconds(), (c.duration - c.breakTime) * 60.0);
    }

    // With 28 values the valid indexes are 0 to 27. Minutes that are not in the table, such as 7
    // or -5, give 28, so the result has to be checked before it is used as an index.
    ASSERT_EQ(KVNShiftPattern::alarmTimeValues().size(), 28);
    const std::pair<int, int> indexes[] = {{0, 0},    {45, 9},    {60, 12}, {70, 13},
                                           {180, 24}, {1440, 27}, {7, 28},  {-5, 28}};
    for (auto [minutes, index] : indexes)
        EXPECT_EQ(KVNShiftPattern::indexOfAlarmTime(minutes), index) << minutes;
}

TEST_F(EntityTest, AlarmTextsAreLocalizedForEveryOffset)
{
    KVNShiftPattern* shift = addPattern({QStringLiteral("p")});
    shift->setAlarmMinute(30);
    EXPECT_EQ(shift->localizedAlarmTimeString(), "30 minutes before");
    // Taken before the locale changes, because the texts are made for the locale in force at the
    // call.
    const QStringList english = KVNShiftPattern::localizedAlarmTimeStrings();
    ScopedLocale japanese(QStringLiteral("ja_JP"));
    EXPECT_EQ(shift->localizedAlarmTimeString(), QStringLiteral("30分前"));
    const QStringList texts = KVNShiftPattern::localizedAlarmTimeStrings();
    ASSERT_EQ(texts.size(), 28);
    for (int i = 0; i < texts.size(); ++i) {
        // A text that is missing from the translations shows up as its key, such as 30m, so each
        // text must differ from it. The two languages must differ as well, or one could be
        // standing in for the other.
        const QString key = QStringLiteral("%1m").arg(KVNShiftPattern::alarmTimeValues()[i]);
        EXPECT_NE(texts[i], key) << "missing Japanese text for " << key.toStdString();
        EXPECT_NE(english[i], key) << "missing English text for " << key.toStdString();
        EXPECT_NE(texts[i], english[i]) << key.toStdString();
    }
}

TEST_F(EntityTest, PatternColourFromAndToHex)
{
    struct Case {
        QString hex;
        QColor expected;
    };
    // Six hex digits are read in either case and with or without the leading #. Wrong letters, a
    // null text and the forms with three or eight digits read as black instead of failing.
    const Case cases[] = {
        {"FF0000", QColor(255, 0, 0)},  {"#00ff80", QColor(0, 255, 128)}, {"zzzzzz", QColor(Qt::black)},
        {QString(), QColor(Qt::black)}, {"FFF", QColor(Qt::black)},       {"12345678", QColor(Qt::black)},
    };
    KVNShiftPattern* shift = addPattern({QStringLiteral("p")});
    for (const auto& c : cases) {
        shift->setFontColorHex(c.hex);
        EXPECT_EQ(shift->fontColor(), c.expected) << c.hex.toStdString();
    }
    shift->setFontColor(QColor(255, 0, 0));
    EXPECT_EQ(shift->fontColorHex(), "FF0000");
    shift->setFontColor(QColor(0x12, 0xab, 0x56, 10));
    EXPECT_EQ(shift->fontColorHex(), "12AB56") << "alpha is dropped, letters are upper case";
    // Extended colours can hold components outside 0 to 1. 1.5 is held to FF and -0.25 to 00,
    // while 0.5 gives 127.5, which is cut to 127, or 7F.
    shift->setFontColor(QColor::fromRgbF(1.5f, -0.25f, 0.5f).toExtendedRgb());
    EXPECT_EQ(shift->fontColorHex(), "FF007F") << "extended components are held to a byte, none spills over";
}

TEST_F(EntityTest, NoteTitleAndEmojiTexts)
{
    struct Case {
        QString note;
        QString icon;
        int iconType;
        QString icon2;
        int iconType2;
        QString title;
        QString emoji;
    };
    const QString sun = QStringLiteral("☀️");
    const QString cake = QStringLiteral("🎂");
    // The title is the first line of the note, and empty for a null note. An icon counts as emoji
    // only when its type is 0, so image names with type 1 or 2 are left out. Two emoji are joined
    // by a space, and a single one stands without it.
    const Case cases[] = {
        {"Dentist\nbring card", sun, 0, cake, 0, "Dentist", sun + " " + cake},
        {"one line", QString(), 0, cake, 0, "one line", cake},
        {QString(), "image.png", 1, cake, 0, "", cake},
        {"", sun, 0, QString(), 0, "", sun},
        {"x", "a.png", 1, "b.png", 2, "x", ""},
    };
    KVNUser* owner = controller.defaultUser();
    for (const auto& c : cases) {
        KVNEvent* note = controller.createNoteEventWithUser(owner, 2024, 5, 1, c.iconType, c.icon, c.iconType2, c.icon2,
                                                            c.note, true);
        EXPECT_EQ(note->title(), c.title) << c.note.toStdString();
        EXPECT_EQ(note->emojiIcons(), c.emoji) << c.note.toStdString();
        EXPECT_EQ(note->hasEmojiIcons(), !c.emoji.isEmpty());
        // The cases share one day, so each note is removed before the next is made.
        controller.deleteEvent(note);
    }
}

TEST_F(EntityTest, OwnerKeepsTheDefaultNameUntilRenamed)
{
    KVNUser* owner = controller.defaultUser();
    // defaultUser names the owner Me, and the answer follows the name: it turns false as soon as
    // another one is set.
    EXPECT_TRUE(owner->isDefaultName());
    owner->setName(QStringLiteral("Aiko"));
    EXPECT_FALSE(owner->isDefaultName());
}

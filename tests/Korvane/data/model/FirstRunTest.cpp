/*
 * Runs the controller's one-time work on a fresh store: creating the six initial shift patterns,
 * and two repairs of patterns already stored. Each test sets up patterns, calls the controller and
 * compares what the store then holds. All three calls are expected to leave a flag in the standard
 * user defaults. That flag, not the state of the patterns, is what stops the creation and the
 * duration repair from running again.
 */
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/KorvaneStoreFixture.h"

namespace {
struct Expected {
    QString name;
    bool dayOff;
    QString start;
    int duration;
    int breakTime;
    QString color;
};

QList<Expected> patternsAsStored(KVNDataController& data, KVNCompany* company)
{
    QList<Expected> stored;
    for (KVNShiftPattern* pattern : data.shiftPatternsWithCompany(company))
        stored.append({pattern->name(), pattern->isHoliday(), pattern->startTimeString(), pattern->duration(),
                       pattern->breakTime(), pattern->fontColorHex()});
    return stored;
}

// EXPECT_EQ on two QLists compares them element by element and needs this operator to do so. Order
// counts as well as content.
bool operator==(const Expected& x, const Expected& y)
{
    return x.name == y.name && x.dayOff == y.dayOff && x.start == y.start && x.duration == y.duration
        && x.breakTime == y.breakTime && x.color == y.color;
}

// GoogleTest finds this by argument lookup and uses it to print each element of a failed list
// comparison as readable fields.
void PrintTo(const Expected& e, std::ostream* out)
{
    *out << e.name.toStdString() << ' ' << e.dayOff << ' ' << e.start.toStdString() << ' ' << e.duration << ' '
         << e.breakTime << ' ' << e.color.toStdString();
}
} // namespace

class FirstRunTest : public KorvaneStoreFixture {};

TEST_F(FirstRunTest, SixPatternsOnceInTheUsersLanguage)
{
    struct Row {
        const char* locale;
        QStringList names;
    };
    for (const Row& row : {Row{"en_US", {"Off", "Day", "Early", "Late", "Evening", "Night"}},
                           Row{"ja_JP", {"休み", "日勤", "早番", "遅番", "夕勤", "夜勤"}}}) {
        // The fixture has already run SetUp once for the test; it runs again for each row because
        // the second language can only get its six patterns when the first row's patterns and flag
        // are gone.
        KorvaneStoreFixture::SetUp();
        ScopedLocale locale(row.locale);
        controller.createInitialShiftPatterns();

        // Durations are minutes from start to end: 8:00 with 540 ends at 17:00, and 0:00 with 600
        // ends at 10:00.
        const QList<Expected> expected{
            {row.names[0], true, "10:00", 60, 0, "FF3B30"},    {row.names[1], false, "8:00", 540, 60, "FF9500"},
            {row.names[2], false, "6:00", 540, 60, "FFCC00"},  {row.names[3], false, "13:00", 540, 60, "4CD964"},
            {row.names[4], false, "18:00", 360, 60, "5AC8FA"}, {row.names[5], false, "0:00", 600, 60, "007AFF"}};
        EXPECT_EQ(patternsAsStored(controller, owner()->defaultCompany()), expected) << row.locale;
        EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey("KVNInitialShiftPattern"));
    }
}

TEST_F(FirstRunTest, NeverAgainOnceDoneEvenAfterAllPatternsAreDeleted)
{
    controller.createInitialShiftPatterns();
    controller.createInitialShiftPatterns();
    EXPECT_EQ(controller.allShiftPatterns().size(), 6);

    for (KVNShiftPattern* pattern : controller.allShiftPatterns())
        controller.deleteShiftPattern(pattern);
    // The store is empty now, so a check that merely looked for existing patterns would create six
    // new ones here.
    controller.createInitialShiftPatterns();
    EXPECT_TRUE(controller.allShiftPatterns().isEmpty());
}

TEST_F(FirstRunTest, DurationRepairAddsADayToNegativeDurationsOfTheOwnersCompanyOnce)
{
    KVNShiftPattern* negative = addPattern({"Night", "22:00", -120, 60});
    KVNShiftPattern* zero = addPattern({"Zero", "9:00", 0, 0});
    KVNShiftPattern* fine = addPattern({"Day", "8:00", 540, 60});
    KVNCompany* otherCompany = controller.createCompany();
    KVNShiftPattern* elsewhere = addPattern({"Elsewhere", "22:00", -120, 0}, otherCompany);

    controller.correctShiftPatternDuration();

    // One day is 1440 minutes, so -120 becomes 1320.
    EXPECT_EQ(negative->duration(), 1320);
    // Zero is the boundary: only durations below it are moved.
    EXPECT_EQ(zero->duration(), 0);
    EXPECT_EQ(fine->duration(), 540);
    EXPECT_EQ(elsewhere->duration(), -120) << "other companies are not looked at";
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey("CorrectShiftPatternDurationDone"));

    // A second run of the repair would turn this into 1380.
    negative->setDuration(-60);
    controller.correctShiftPatternDuration();
    EXPECT_EQ(negative->duration(), -60) << "the repair runs once per installation";
}

TEST_F(FirstRunTest, StartTimeRepairRewritesLongTextsKeepingTheEndTime)
{
    ScopedLocale locale("en_US");
    KVNShiftPattern* padded = addPattern({"Padded", "08:00", 540, 60});
    padded->setStartTimeString("008:30"); // longer than five characters, still a time
    padded->setDuration(510);             // so the end is 17:00
    KVNShiftPattern* unreadable = addPattern({"Unreadable", "8:00", 540, 60});
    unreadable->setStartTimeString("half past eight");
    // Exactly five characters, the longest text that the repair leaves alone.
    KVNShiftPattern* fine = addPattern({"Fine", "13:00", 540, 60});
    LogCapture log;

    controller.correctShiftPatternStartDate();

    EXPECT_EQ(padded->startTimeString(), "8:30");
    // The rewritten start is the same time of day, so 8:30 plus 510 minutes still ends at 17:00
    // and the duration stays.
    EXPECT_EQ(padded->duration(), 510);
    EXPECT_EQ(unreadable->startTimeString(), "half past eight") << "nothing to move to: left as it is";
    EXPECT_EQ(unreadable->duration(), 540);
    EXPECT_EQ(fine->startTimeString(), "13:00");
    EXPECT_TRUE(log.contains("startTimeString before:008:30"));
    EXPECT_TRUE(log.contains("startTimeString after :8:30"));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey("CorrectShiftPatternStarDateDone2"));
}

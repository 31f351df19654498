/*
 * Makes the store file refuse writes, as full or as read-only, and checks that no change is lost
 * and that the user is told once for each run of failures. A stamp goes into the context first and
 * is then saved, so a refused save leaves it pending for a later one. The tests compare three
 * records: the rows in the file, the messages shown and the warnings logged.
 */
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/RecordedUserMessages.h"
#include "tests/support/RefusingStore.h"

#include <gtest/gtest.h>

#include <QDate>

#include <thread>

namespace {

using Message = RecordedUserMessages::Message;

class SaveFailureTest : public KorvaneStoreFixture {
protected:
    // Stamps the day and writes the file; whether the file took it.
    bool stampAndSave(KVNShiftPattern* pattern, QDate day)
    {
        // The stamp stays in the context whatever the save returns, so false means that the change
        // is pending, not that it was dropped.
        controller.updateOrCreateShiftEventWithUser(owner(), pattern, day.year(), day.month(), day.day());
        return KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    }
    // Reads the file and not the context, so pending stamps are not counted.
    static int shiftDaysInFile() { return fileRows("SELECT COUNT(*) FROM KVNEvent WHERE type = 0").value(0).toInt(); }
};

TEST_F(SaveFailureTest, AFullDiskIsToldOnceAndEveryChangeIsWrittenOnceThereIsSpace)
{
    struct Case {
        const char* locale;
        QString told;
    } cases[] = {
        {"en_US",
         "Your latest changes could not be saved in the calendar file.\nThe disk is full.\nThey are kept while the app stays open and are saved as soon as this works again."},
        {"ja_JP",
         "最新の変更をカレンダーのファイルに保存できませんでした。\nディスクの空き容量がありません。\n変更はアプリを開いている間保持され、保存できるようになり次第保存されま"
         "す。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Each language starts from a fresh store, because the counts below expect the file to
        // hold only this round's stamps.
        SetUp();
        setLocale(c.locale);
        RecordedUserMessages messages;
        KVNShiftPattern* pattern = addPattern({.name = "Early"});
        RefusingStore full(RefusingStore::Refusal::Full);
        QDate day(2024, 1, 1);
        int saved = 0;
        // The day moves on only after a successful save, so the loop ends with day on the first
        // refused stamp. The limit of 5000 ends it if the file never refuses.
        while (saved < 5000 && stampAndSave(pattern, day)) {
            ++saved;
            day = day.addDays(1);
        }
        ASSERT_LT(saved, 5000) << "the file refuses to grow at last";
        EXPECT_GT(saved, 0) << "it took stamps while it had room";
        EXPECT_EQ(shiftDaysInFile(), saved) << "every stamp saved before the refusal is in the file";
        // Adds five refused days to the one that ended the loop. With 100 saved, day 101 and days
        // 102 to 106 are pending: six warnings now, and 106 rows after the refusal is lifted.
        for (int more = 0; more < 5; ++more) {
            day = day.addDays(1);
            EXPECT_FALSE(stampAndSave(pattern, day));
        }
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{Message::Kind::Error, c.told}}))
            << "told once, however often the file refuses";
        EXPECT_EQ(full.log().lines(Log::Level::Warning).filter("database or disk is full").size(), 6)
            << "each refused save is logged";
        EXPECT_EQ(shiftDaysInFile(), saved);

        full.lift();
        // Nothing new is stamped here; the save has only the pending changes to write.
        EXPECT_TRUE(KVNCoreDataManager::sharedManager().saveContextToPersistentStore());
        EXPECT_EQ(shiftDaysInFile(), saved + 6) << "the next save writes every change kept meanwhile";
        EXPECT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.offMainThreadCount(), 0);
    }
}

TEST_F(SaveFailureTest, EachNewReasonIsToldAndAReasonIsToldAgainAfterASaveSucceeded)
{
    RecordedUserMessages messages;
    KVNShiftPattern* pattern = addPattern({.name = "Early"});
    const QString readOnly = "Your latest changes could not be saved in the calendar file.\nThe file is read-only.\nThey are kept while the app stays open and are "
                             "saved as soon as this works again.";
    {
        RefusingStore refusing(RefusingStore::Refusal::ReadOnly);
        EXPECT_FALSE(stampAndSave(pattern, QDate(2024, 5, 1)));
        EXPECT_FALSE(stampAndSave(pattern, QDate(2024, 5, 2)));
        EXPECT_EQ(refusing.log().lines(Log::Level::Warning).filter("attempt to write a readonly database").size(), 2)
            << "each refused save is logged, also when the user is not told again";
    }
    // The refusal ended with the block above, so this save writes the two pending days along with
    // the new one. It also makes the same reason count as new again.
    EXPECT_TRUE(stampAndSave(pattern, QDate(2024, 5, 3)));
    {
        RefusingStore refusing(RefusingStore::Refusal::ReadOnly);
        EXPECT_FALSE(stampAndSave(pattern, QDate(2024, 5, 4)));
    }
    // Three refusals give two messages: the second followed the first with no successful save
    // between, the third came after one.
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{Message::Kind::Error, readOnly}, {Message::Kind::Error, readOnly}}));
    EXPECT_TRUE(KVNCoreDataManager::sharedManager().saveContextToPersistentStore());
    EXPECT_EQ(shiftDaysInFile(), 4);
}

TEST_F(SaveFailureTest, AFailureOnAnotherThreadIsToldOnTheMainThread)
{
    RecordedUserMessages messages;
    KVNShiftPattern* pattern = addPattern({.name = "Early"});
    RefusingStore refusing(RefusingStore::Refusal::ReadOnly);
    controller.updateOrCreateShiftEventWithUser(owner(), pattern, 2024, 5, 1);
    // Starts as true, so the check below fails unless the thread really got a refusal. Joining
    // before the read makes a plain bool enough.
    bool written = true;
    std::thread saving([&] { written = KVNCoreDataManager::sharedManager().saveContextToPersistentStore(); });
    saving.join();
    EXPECT_FALSE(written);
    // The message may still be waiting on the main queue when the thread has ended, so the queue
    // is run until it has been shown.
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return !messages.messages().empty(); }));
    EXPECT_EQ(messages.offMainThreadCount(), 0);
}

} // namespace

/*
 * Follows the share screen from opening to closing. A typical test puts shifts into the store,
 * opens the screen on a month, clicks the send button, runs the main queue and then looks at the
 * sheet, the messages shown and the temporary folder. Sending writes the month's shifts to a JSON
 * file named after the owner and the month, and the sheet offers that file. When there is nothing
 * to send or the file cannot be written, an error appears instead and the screen stays open for
 * another try.
 */
#include "tests/Korvane/calendarviews/ShareScreenFixture.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerWheelView.h"
#include "tests/support/WriteProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

namespace {

using ShareShiftTest = ShareScreenFixture;

// A file that is missing or cannot be opened reads as empty, so callers cannot tell it from an
// empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document's entries: element 5 of the six.
qsizetype entryCount(const QByteArray& document)
{
    // Every step tolerates bad input. Bytes that are not JSON give an empty array, its missing
    // element 5 counts as an empty list, and the result is 0, so a file that was not written fails
    // the comparison without a crash.
    return QJsonDocument::fromJson(document).array().at(5).toArray().size();
}

TEST_F(ShareShiftTest, OpensOnTheGivenMonthWithItsTexts)
{
    ShareShiftViewController* share = open(2024, 3);
    ASSERT_NE(share, nullptr);
    PickerView* picker = share->yearMonthPicker();
    // Component 1 holds the months from row 0, so March is row 2. Component 0 holds 50 years from
    // 2014, which puts 2024 in row 10 and 2063 in the last row, 49.
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_EQ(picker->wheel(1)->titles().at(2), QStringLiteral("3"));
    EXPECT_EQ(picker->selectedRowInComponent(0), 10);
    EXPECT_EQ(picker->wheel(0)->titles().at(10), QStringLiteral("2024"));
    EXPECT_EQ(picker->wheel(0)->titles().size(), 50);
    EXPECT_EQ(picker->wheel(0)->titles().back(), QStringLiteral("2063"));
    EXPECT_EQ(picker->wheel(1)->titles().size(), 12);
    EXPECT_EQ(share->title(), QStringLiteral("Send shifts"));
    EXPECT_EQ(share->sendButton()->text(), QStringLiteral("Send"));
    EXPECT_EQ(share->cancelButtonItem()->title(), QStringLiteral("Cancel"));
    EXPECT_EQ(share->yearMonthPickerLabel()->text(), QStringLiteral("Month to send"));
    EXPECT_FALSE(share->footerLabel()->text().isEmpty());

    // The row comes first and the component second: row 11 of the years is 2025 and row 0 of the
    // months is January.
    picker->turnToRow(11, 0);
    picker->turnToRow(0, 1);
    EXPECT_EQ(share->year(), 2025);
    EXPECT_EQ(share->month(), 1);
}

TEST_F(ShareShiftTest, AYearTheWheelCannotShowIsKeptUntilTheWheelTurns)
{
    KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day")});
    // The last year on the wheel is 2063, so 2070 has no row. The screen must keep the year it was
    // given and not fall back to whatever the wheel shows.
    addShift(day, QDate(2070, 3, 9));
    ShareShiftViewController* share = open(2070, 3);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->year(), 2070);
    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(entryCount(readAll(temporaryFile(QStringLiteral("Shifts-A-2070-3.json")))), 1);
    sheet()->tapButtonWithTitle(QStringLiteral("Cancel"));
    DispatchQueue::main().runUntilIdle();

    // Once the user turns the wheel its value replaces the kept year: row 3 is 2014 + 3 = 2017.
    share->yearMonthPicker()->turnToRow(3, 0);
    EXPECT_EQ(share->year(), 2017);
}

TEST_F(ShareShiftTest, AMonthWithoutShiftsShowsTheErrorAndAnotherMonthIsOffered)
{
    KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day")});
    addShift(day, QDate(2024, 4, 2));
    ShareShiftViewController* share = open(2024, 3);
    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    ASSERT_FALSE(Presenter::shared().hudHistory().empty());
    EXPECT_EQ(Presenter::shared().hudHistory().back().state, Presenter::HUDState::Error);
    EXPECT_EQ(Presenter::shared().hudHistory().back().status, QStringLiteral("There are no shifts in this month."));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(shareScreen(), share) << "the screen stays open";
    // The empty month is noticed before anything is written, so no file is left behind.
    EXPECT_FALSE(QFile::exists(temporaryFile(QStringLiteral("Shifts-A-2024-3.json"))));

    // Row 3 is April, the month that has the shift. The same screen is used on purpose, because an
    // error must not block the next attempt.
    share->yearMonthPicker()->turnToRow(3, 1);
    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->activityItems().size(), 2u);
    EXPECT_EQ(std::get<QUrl>(sheet()->activityItems().at(0)),
              QUrl::fromLocalFile(temporaryFile(QStringLiteral("Shifts-A-2024-4.json"))));
    EXPECT_EQ(std::get<QString>(sheet()->activityItems().at(1)),
              QStringLiteral("Here are my shifts. Open the file in Korvane to see them in your shift table.\n"
                             "https://korvane.app"));
}

TEST_F(ShareShiftTest, SendingAgainOverwritesTheSameFile)
{
    KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day")});
    addShift(day, QDate(2024, 3, 1));
    ShareShiftViewController* share = open(2024, 3);
    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    const QString path = temporaryFile(QStringLiteral("Shifts-A-2024-3.json"));
    EXPECT_EQ(entryCount(readAll(path)), 1);
    sheet()->tapButtonWithTitle(QStringLiteral("Cancel"));
    DispatchQueue::main().runUntilIdle();

    // This shift is added while the screen is open, so the second file holds it only if the shifts
    // are read again at each sending.
    addShift(day, QDate(2024, 3, 2));
    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(entryCount(readAll(path)), 2);
    // The whole folder is listed, because a second file under a changed name would go unnoticed if
    // only the known path were checked.
    EXPECT_EQ(QDir(FileManager::temporaryDirectory()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

TEST_F(ShareShiftTest, ACompletedShareIsLoggedOnceAndClosesTheScreenACancelledOneNeither)
{
    KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day")});
    addShift(day, QDate(2024, 3, 1));
    ShareShiftViewController* share = open(2024, 3);
    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    ASSERT_TRUE(sheet()->tapButtonWithTitle(QStringLiteral("Cancel")));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(shareEvents(QStringLiteral("shifts")), 0);
    EXPECT_EQ(shareScreen(), share);

    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    // Copy stands for any completed share here. Unlike Cancel it must log the event and close the
    // screen.
    ASSERT_TRUE(sheet()->tapButtonWithTitle(QStringLiteral("Copy")));
    ASSERT_TRUE(DispatchQueue::main().runUntil([] { return shareScreen() == nullptr; }, 5));
    EXPECT_EQ(shareEvents(QStringLiteral("shifts")), 1);
    // The full log is counted as well, so an event under another name, from the cancelled attempt
    // for instance, would also be noticed.
    EXPECT_EQ(Analytics::loggedEvents().size(), 1u);
}

TEST_F(ShareShiftTest, CancelClosesTheScreen)
{
    ShareShiftViewController* share = open(2024, 3);
    share->cancelButtonItem()->trigger();
    ASSERT_TRUE(DispatchQueue::main().runUntil([] { return shareScreen() == nullptr; }, 5));
}

struct NameCase {
    const char* name;
    const char* fileName;
};

TEST_F(ShareShiftTest, TheOwnersNameCannotMoveTheFileOutOfTheTemporaryFolder)
{
    // Each slash, each backslash and each pair of dots becomes one underscore. In the first name
    // "../../" therefore turns into four underscores and the slash before "standard" into a fifth.
    const NameCase cases[] = {
        {"../../Preferences/standard", "Shifts-____Preferences_standard-2024-3.json"},
        {"a/b", "Shifts-a_b-2024-3.json"},
        {"a\\b", "Shifts-a_b-2024-3.json"},
        {"..", "Shifts-_-2024-3.json"},
        {"Ann", "Shifts-Ann-2024-3.json"},
    };
    KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day")});
    addShift(day, QDate(2024, 3, 1));
    for (const NameCase& c : cases) {
        EXPECT_EQ(ShareShiftViewController::shareFileName(QString::fromUtf8(c.name), 2024, 3),
                  QString::fromUtf8(c.fileName))
            << c.name;
    }
    // The same name now goes through the real sending, to show that the screen uses the cleaned
    // name and not only that the function can make one.
    owner()->setName(QStringLiteral("../../Preferences/standard"));
    controller.save();
    // The settings are compared before and after. If the file does not exist, both reads are empty
    // and still compare equal, so the test does not depend on it being there.
    const QByteArray settingsBefore = readAll(FileManager::preferencesDirectory() + "/standard.json");
    ShareShiftViewController* share = open(2024, 3);
    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    ASSERT_NE(sheet(), nullptr);
    const QString shared = std::get<QUrl>(sheet()->activityItems().at(0)).toLocalFile();
    EXPECT_EQ(QFileInfo(shared).absolutePath(), QFileInfo(FileManager::temporaryDirectory()).absoluteFilePath());
    EXPECT_EQ(readAll(FileManager::preferencesDirectory() + "/standard.json"), settingsBefore);
}

TEST_F(ShareShiftTest, AFileThatCannotBeWrittenIsReportedAndNeverOffered)
{
    KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day")});
    addShift(day, QDate(2024, 3, 1));
    ShareShiftViewController* share = open(2024, 3);
    // The folder is locked only after the screen is open, so that writing the share file is the
    // step that fails.
    WriteProtection locked(FileManager::temporaryDirectory());
    // Permissions do not stop every user, root for example. The file would then be written and the
    // test could say nothing about a failure.
    if (!locked.isActive())
        GTEST_SKIP() << "the temporary folder cannot be write-protected here";
    LogCapture log;
    share->sendButton()->click();
    DispatchQueue::main().runUntilIdle();
    // Without a file there must be no sheet, since it would offer an address with nothing behind
    // it. The cause goes to the log and the user gets a message saying what to do.
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(log.contains("The share file could not be written: "));
    ASSERT_FALSE(Presenter::shared().hudHistory().empty());
    EXPECT_EQ(Presenter::shared().hudHistory().back().state, Presenter::HUDState::Error);
    EXPECT_EQ(Presenter::shared().hudHistory().back().status,
              QStringLiteral("The share file could not be written. Check the free space and try again."));
    EXPECT_EQ(shareScreen(), share);
}

} // namespace

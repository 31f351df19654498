/*
 * Checks the alert shown when the calendar store could not be opened, and that a store which did
 * open shows none. Both tests work in a TemporaryHome with their own KVNCoreDataManager and hand
 * it to presentIfStoreFailed together with the screen of a shown window. The alert arrives through
 * the main queue, so the tests run that queue before they look at Presenter.
 */
#include "Korvane/shell/KVNStoreOpenAlert.h"

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Worked out at each call and not kept, since the rows below each run in a new TemporaryHome.
QString groupStore()
{
    return QDir(FileManager::groupContainerDirectory()).filePath("MainData.sqlite");
}

// A shown window over a plain screen, as the application has it at start.
struct ShownWindow {
    ShownWindow()
    {
        auto root = std::make_unique<ViewController>();
        // Borrowed before the move; the window owns the screen, so the pointer is good only as
        // long as this struct lives.
        screen = root.get();
        window.setRootViewController(std::move(root));
        window.makeKeyAndVisible();
    }
    Window window;
    ViewController* screen = nullptr;
};

} // namespace

// Started on a calendar file that is not one, the application says so over the calendar:
// which file, why (in the user's language, with SQLite's own words) and that nothing
// entered will be saved. The OK button takes the alert away.
TEST(StoreOpenAlert, ABrokenCalendarFileIsToldAtStartInTheUsersLanguage)
{
    struct Row {
        const char* locale;
        QString title;
        QString reason;
        QString nothingSaved;
        QString ok;
    };
    const std::vector<Row> rows = {
        {"en_US", "Your calendar file cannot be opened", "Reason: The file is not a calendar database.",
         "nothing you enter will be saved", "OK"},
        {"ja_JP", "カレンダーのファイルを開けません", "原因: カレンダーのデータベースではないファイルです。",
         "入力した内容は保存されません", "OK"},
    };
    // The order of the objects matters: the home must exist before the damaged file is written,
    // the file before the manager opens it, and the log capture before the manager so that it
    // catches the failure.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale locale(row.locale);
        TemporaryHome home;
        // Bytes without SQLite's file header make it report "file is not a database", the text
        // looked for in the log at the end.
        ASSERT_TRUE(DamagedFile::write(groupStore(), DamagedFile::randomBytes(8192)));
        LogCapture log;
        KVNCoreDataManager manager;
        Presenter::shared().clearHistory();
        ShownWindow shown;

        EXPECT_TRUE(KVNStoreOpenAlert::presentIfStoreFailed(*shown.screen, manager));
        ASSERT_TRUE(DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() != nullptr; }, 5));
        AlertController* alert = Presenter::shared().topAlert();
        EXPECT_EQ(alert->title(), row.title);
        const QString message = alert->message();
        EXPECT_TRUE(message.contains(groupStore())) << message.toStdString();
        EXPECT_TRUE(message.contains(row.reason)) << message.toStdString();
        // SQLite's wording belongs in the log and must stay out of the message. The English reason
        // does not match by accident, as it says "not a calendar database".
        EXPECT_FALSE(message.contains("file is not a database")) << "the plain reason says it all";
        EXPECT_TRUE(message.contains(row.nothingSaved)) << message.toStdString();
        ASSERT_TRUE(alert->tapButtonWithTitle(row.ok));
        EXPECT_TRUE(DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() == nullptr; }, 5));
        EXPECT_TRUE(log.contains("store creation failed file is not a database"));
    }
}

TEST(StoreOpenAlert, AStoreThatOpenedShowsNothing)
{
    TemporaryHome home;
    KVNCoreDataManager manager;
    Presenter::shared().clearHistory();
    ShownWindow shown;
    EXPECT_FALSE(KVNStoreOpenAlert::presentIfStoreFailed(*shown.screen, manager));
    // Gives an alert that was queued the chance to appear; without it the checks below could pass
    // too early.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(Presenter::shared().topAlert(), nullptr);
    // The history would also show an alert that had come and gone.
    EXPECT_TRUE(Presenter::shared().alertTitles().empty());
}

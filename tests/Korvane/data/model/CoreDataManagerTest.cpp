/*
 * Checks how the manager finds, moves and opens its store file, and how changes travel through its
 * chain of contexts to that file. Each test starts with a temporary home, so the paths lead to a
 * place of its own, then lays out the files it needs and only then creates the manager. Calls to
 * migrate() come before the first use of a context, since the older file has to be in place before
 * the store is read. The failure tests also compare the file's bytes, as a store that cannot be
 * read must not be overwritten.
 */
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataModel.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/foundation/FileManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <vector>

namespace {

// The path is worked out on each call, so it follows the home in force at that moment; call it
// only after the TemporaryHome is made.
QString groupStore()
{
    return QDir(FileManager::groupContainerDirectory()).filePath("MainData.sqlite");
}

QString olderStore()
{
    return QDir(FileManager::documentsDirectory()).filePath("data/MainData.sqlite");
}

// Writes a store of an owner named `name` at the path, as an older version left it.
void writeStore(const QString& path, const QString& name)
{
    // Coordinator and context are locals, so they are gone before a manager opens the same file.
    // The assertions end only this helper, not the test that called it.
    PersistentStoreCoordinator coordinator(KVNDataModel::model());
    ASSERT_TRUE(coordinator.addPersistentStore(path));
    ManagedObjectContext context(ManagedObjectContext::ConcurrencyType::PrivateQueue);
    context.setPersistentStoreCoordinator(&coordinator);
    auto* owner = context.insertNewObject<KVNUser>(KVNUser::entityName());
    owner->setName(name);
    owner->setIsDefault(true);
    ASSERT_TRUE(context.save());
}

// A failed fetch gives an empty list, just like a store without users. The request names no sort
// order, so compare names only where one user is expected.
QStringList userNames(KVNCoreDataManager& manager)
{
    QStringList names;
    const auto users = manager.managedObjectContext()->executeFetchRequest(FetchRequest(KVNUser::entityName()));
    for (ManagedObject* user : users.value_or(QList<ManagedObject*>()))
        names << static_cast<KVNUser*>(user)->name();
    return names;
}

} // namespace

TEST(CoreDataManager, OlderStoreMovesIntoTheGroupContainerOnce)
{
    TemporaryHome home;
    // In a normal launch migrate() makes this folder; here it must exist earlier to hold the older
    // store.
    QDir().mkpath(QFileInfo(olderStore()).absolutePath());
    writeStore(olderStore(), QStringLiteral("Old owner"));
    {
        // The inner block ends the first manager before the files are checked and a second one
        // opens the moved store.
        KVNCoreDataManager manager;
        manager.migrate();
        EXPECT_EQ(userNames(manager), QStringList({"Old owner"}));
    }
    EXPECT_FALSE(QFile::exists(olderStore()));
    // Only the store file is moved away; the folder that held it stays.
    EXPECT_TRUE(QDir(FileManager::documentsDirectory()).exists("data"));
    EXPECT_TRUE(QFile::exists(groupStore()));

    KVNCoreDataManager later; // the next launch finds nothing to move
    later.migrate();
    EXPECT_EQ(userNames(later), QStringList({"Old owner"}));
}

TEST(CoreDataManager, LaunchWithoutOlderStoreMakesTheDataFolder)
{
    TemporaryHome home;
    KVNCoreDataManager manager;
    manager.migrate();
    EXPECT_TRUE(QDir(FileManager::documentsDirectory()).exists("data"));
    // The folder is made, but no empty store is left in it that a later launch could take for
    // older data.
    EXPECT_FALSE(QFile::exists(olderStore()));
}

// When a store already stands in the group container, the older file is not copied
// over it: both stay, and the current store keeps its data.
TEST(CoreDataManager, OlderStoreNeverReplacesTheCurrentOne)
{
    TemporaryHome home;
    QDir().mkpath(QFileInfo(olderStore()).absolutePath());
    writeStore(olderStore(), QStringLiteral("Old owner"));
    writeStore(groupStore(), QStringLiteral("Current owner"));
    LogCapture log;
    KVNCoreDataManager manager;
    manager.migrate();
    // The refused move is logged, and the manager then goes on with the store that was already
    // there.
    EXPECT_TRUE(log.contains("store migration failed"));
    EXPECT_EQ(userNames(manager), QStringList({"Current owner"}));
    EXPECT_TRUE(QFile::exists(olderStore()));
}

TEST(CoreDataManager, UnopenableStoreIsLoggedLeftAloneAndReadsEmpty)
{
    TemporaryHome home;
    // The length 17 takes in the closing zero byte of the literal, so the file has 17 times 300,
    // or 5100 bytes.
    const QByteArray garbage = QByteArray("\x01\x02 not a store \xff", 17).repeated(300);
    {
        // The file is closed at the end of this block, so all its bytes are written before the
        // manager tries to open it.
        QFile file(groupStore());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    LogCapture log;
    KVNCoreDataManager manager;
    manager.migrate();
    ManagedObjectContext* main = manager.managedObjectContext();
    EXPECT_TRUE(log.contains("store creation failed"));
    // The count is 0 and not an error: callers can go on reading although no store could be
    // opened.
    EXPECT_EQ(main->countForFetchRequest(FetchRequest(KVNUser::entityName())), 0);

    auto* user = main->insertNewObject<KVNUser>(KVNUser::entityName());
    user->setName(QStringLiteral("kept in memory"));
    // The save moves the new user up to the last context of the chain and fails there, which is
    // why that context still has changes while the user can still be read.
    manager.saveContextToPersistentStore();
    EXPECT_TRUE(log.contains("Unresolved error"));
    EXPECT_TRUE(manager.managedObjectContextForPersistentStore()->hasChanges()) << "the changes wait for the next save";
    EXPECT_EQ(userNames(manager), QStringList({"kept in memory"}));

    QFile file(groupStore());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

// A file with a valid header and schema but damaged pages: SQLite's own words reach the log line and
// the error the manager keeps for the screens; the file stays exactly as it was.
TEST(CoreDataManager, DamagedStoreIsReportedInSQLitesWordsAndLeftAlone)
{
    TemporaryHome home;
    writeStore(groupStore(), QStringLiteral("Owner"));
    constexpr qsizetype kFirstPage = 4096; // header and schema stay readable
    ASSERT_TRUE(DamagedFile::scrambleAfter(groupStore(), kFirstPage));
    // Copied after the damage and before the manager exists, so a single byte written by opening,
    // reading or saving would show in the last comparison.
    const QByteArray damaged = DamagedFile::contents(groupStore());
    LogCapture log;
    KVNCoreDataManager manager;
    manager.migrate();

    const std::optional<StoreOpenError> error = manager.storeOpenError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), StoreOpenError::Kind::Damaged);
    EXPECT_EQ(error->message(), "database disk image is malformed");
    EXPECT_EQ(error->path(), groupStore());
    EXPECT_TRUE(log.contains("store creation failed database disk image is malformed"))
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(userNames(manager).isEmpty());
    manager.saveContextToPersistentStore();
    EXPECT_EQ(DamagedFile::contents(groupStore()), damaged);

    // The counterpart: in a new home without a damaged file the manager has no error to report.
    TemporaryHome healthy;
    EXPECT_FALSE(KVNCoreDataManager().storeOpenError());
}

TEST(CoreDataManager, ContextsFormTheChain)
{
    TemporaryHome home;
    KVNCoreDataManager manager;
    // A save passes from the background context to the main one, then to the one that alone is
    // tied to the coordinator and so to the file.
    EXPECT_EQ(manager.managedObjectContextForBackground()->parentContext(), manager.managedObjectContext());
    EXPECT_EQ(manager.managedObjectContext()->parentContext(), manager.managedObjectContextForPersistentStore());
    EXPECT_EQ(manager.managedObjectContextForPersistentStore()->persistentStoreCoordinator(),
              manager.persistentStoreCoordinator());
    EXPECT_EQ(manager.managedObjectContext()->concurrencyType(), ManagedObjectContext::ConcurrencyType::MainQueue);
    EXPECT_EQ(manager.persistentStoreCoordinator()->persistentStorePath(), groupStore());
}

// A start writes the chain on a thread of its own only when it has something to write: a
// change at any level of the chain counts, and a written chain has none left.
TEST(CoreDataManager, ChangesToSaveAtAnyLevelOfTheChain)
{
    TemporaryHome home;
    KVNCoreDataManager manager;
    EXPECT_FALSE(manager.hasChangesToSave());
    const std::vector<ManagedObjectContext*> levels = {manager.managedObjectContextForBackground(),
                                                       manager.managedObjectContext(),
                                                       manager.managedObjectContextForPersistentStore()};
    for (ManagedObjectContext* level : levels) {
        SCOPED_TRACE(level == manager.managedObjectContext() ? "main" : "private queue");
        const auto insertOwner = [level] {
            level->insertNewObject<KVNUser>(KVNUser::entityName())->setName(QStringLiteral("Owner"));
        };
        // A private queue context may be used only on its own queue, so the insertion is handed
        // over and waited for. The main context is used directly, as the test itself runs on the
        // main thread.
        if (level->concurrencyType() == ManagedObjectContext::ConcurrencyType::PrivateQueue)
            level->performAndWait(insertOwner);
        else
            insertOwner();
        EXPECT_TRUE(manager.hasChangesToSave());
        // One call must carry a change from any level down to the file; a step left out would
        // leave hasChangesToSave() true.
        manager.saveContextToPersistentStore();
        EXPECT_FALSE(manager.hasChangesToSave());
    }
    // Three levels with one owner each make three users, all visible from the main context
    // wherever they were inserted.
    EXPECT_EQ(userNames(manager).size(), 3);
}

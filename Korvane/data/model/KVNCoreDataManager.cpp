/*
 * Makes the store coordinator and three chained contexts on demand, moves an older store file into
 * place and saves changes up the chain into the file. Asking for the background context first
 * makes the main context, which makes the store context and the coordinator, all under one
 * recursive lock. The save chain runs under a second lock, so creation and saving do not block
 * each other by sharing one. The pointers handed out stay owned by the manager and end with it.
 */
#include "Korvane/data/model/KVNCoreDataManager.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNDataModel.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/util/KVNUserMessages.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

const QString kStoreFileName = QStringLiteral("MainData.sqlite");

// Adds the details in parentheses only when there are some, so that no empty pair is logged.
QString describe(const StoreError& error)
{
    return error.userInfo.isEmpty() ? error.localizedDescription
                                    : QStringLiteral("%1 (%2)").arg(error.localizedDescription, error.userInfo);
}

// Runs the work on the context's own queue and waits. The contexts guard their state
// with a lock, so the main context is saved on the calling thread: a chain run from a
// background thread then never waits for a busy main thread.
void performAndWaitOn(ManagedObjectContext* context, const std::function<void()>& work)
{
    if (context->concurrencyType() == ManagedObjectContext::ConcurrencyType::PrivateQueue)
        context->performAndWait(work);
    else
        work();
}

} // namespace

KVNCoreDataManager& KVNCoreDataManager::sharedManager()
{
    // The static initializer runs once, and other threads that call meanwhile wait until the move
    // is over, so nobody gets the shared manager before that. migrate() is called on the new
    // object directly, as going through sharedManager() would enter this initializer again.
    static const std::unique_ptr<KVNCoreDataManager> manager = [] {
        auto made = std::make_unique<KVNCoreDataManager>();
        made->migrate();
        return made;
    }();
    return *manager;
}

KVNCoreDataManager::KVNCoreDataManager() = default;

KVNCoreDataManager::~KVNCoreDataManager()
{
    // Children first: a context's queue may still run work that reads its parent.
    madeBackgroundContext_ = nullptr;
    // Both published pointers are cleared before the contexts behind them go. The coordinator is
    // destroyed last, with the remaining members, because the store context refers to it.
    madeMainContext_ = nullptr;
    backgroundContext_.reset();
    mainContext_.reset();
    storeContext_.reset();
}

const ManagedObjectModel& KVNCoreDataManager::managedObjectModel() const
{
    return KVNDataModel::model();
}

PersistentStoreCoordinator* KVNCoreDataManager::persistentStoreCoordinator()
{
    // The call at the end takes this lock again on the same thread, which is why the mutex is
    // recursive; a plain one would deadlock.
    std::lock_guard lock(creationMutex_);
    if (coordinator_)
        return coordinator_.get();
    return persistentStoreCoordinatorWithStoreUrl(persistentStoreUrl());
}

PersistentStoreCoordinator* KVNCoreDataManager::persistentStoreCoordinatorWithStoreUrl(const QString& storeUrl)
{
    std::lock_guard lock(creationMutex_);
    // Only the first call decides the file: once a coordinator exists, it is returned whatever URL
    // is passed. It is also kept when its store fails to open, so later calls do not try again.
    if (!coordinator_) {
        coordinator_ = std::make_unique<PersistentStoreCoordinator>(managedObjectModel());
        StoreError error;
        // Without its store the coordinator still serves: fetches are empty, saves fail.
        if (!coordinator_->addPersistentStore(storeUrl, &error))
            Log::warning(QStringLiteral("store creation failed %1").arg(describe(error)));
    }
    return coordinator_.get();
}

ManagedObjectContext* KVNCoreDataManager::managedObjectContextForPersistentStore()
{
    std::lock_guard lock(creationMutex_);
    if (!storeContext_) {
        PersistentStoreCoordinator* coordinator = persistentStoreCoordinator();
        Log::debug(QStringLiteral("Create managedObjectContextForStore"));
        storeContext_ = std::make_unique<ManagedObjectContext>(ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                               QStringLiteral("store.context.persistent"));
        storeContext_->setPersistentStoreCoordinator(coordinator);
    }
    return storeContext_.get();
}

ManagedObjectContext* KVNCoreDataManager::managedObjectContext()
{
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished context with its parent set.
    if (ManagedObjectContext* made = madeMainContext_.load(std::memory_order_acquire))
        return made;
    std::lock_guard lock(creationMutex_);
    // Checked again under the lock, since another thread may have made the context after the load
    // above found none.
    if (!mainContext_) {
        ManagedObjectContext* parent = managedObjectContextForPersistentStore();
        Log::debug(QStringLiteral("Create managedObjectContext"));
        mainContext_ = std::make_unique<ManagedObjectContext>(ManagedObjectContext::ConcurrencyType::MainQueue);
        mainContext_->setParentContext(parent);
        // Published only after the parent is set; earlier, a thread on the lock-free way could use
        // a context without one.
        madeMainContext_.store(mainContext_.get(), std::memory_order_release);
    }
    return mainContext_.get();
}

ManagedObjectContext* KVNCoreDataManager::managedObjectContextForBackground()
{
    if (ManagedObjectContext* made = madeBackgroundContext_.load(std::memory_order_acquire))
        return made;
    std::lock_guard lock(creationMutex_);
    if (!backgroundContext_) {
        // The parent is fetched first, so a first request for this context builds the whole chain
        // down to the coordinator.
        ManagedObjectContext* parent = managedObjectContext();
        Log::debug(QStringLiteral("Create managedObjectContextForBackground"));
        backgroundContext_ = std::make_unique<ManagedObjectContext>(ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                                    QStringLiteral("store.context.background"));
        backgroundContext_->setParentContext(parent);
        madeBackgroundContext_.store(backgroundContext_.get(), std::memory_order_release);
    }
    return backgroundContext_.get();
}

std::optional<StoreOpenError> KVNCoreDataManager::storeOpenError()
{
    // Asking opens the store if nothing has done so yet, so none means that opening was tried.
    return persistentStoreCoordinator()->openError();
}

QString KVNCoreDataManager::persistentStoreUrl() const
{
    const QString url = QDir(FileManager::groupContainerDirectory()).filePath(kStoreFileName);
    Log::debug(QStringLiteral("persistentStorePath\n%1").arg(QUrl::fromLocalFile(url).toString()));
    return url;
}

QString KVNCoreDataManager::oldPersistentStoreUrl() const
{
    const QString folder = QDir(FileManager::documentsDirectory()).filePath(QStringLiteral("data"));
    FileManager::createPrivateDirectory(folder);
    const QString path = QDir(folder).filePath(kStoreFileName);
    Log::debug(QStringLiteral("oldPersistentStorePath\n%1").arg(path));
    return path;
}

void KVNCoreDataManager::migrate()
{
    const QString oldUrl = oldPersistentStoreUrl();
    const QString newUrl = persistentStoreUrl();
    // The usual case after a finished move, because the last step below removes the older file.
    if (!QFileInfo::exists(oldUrl))
        return;
    {
        // A separate coordinator reads the older file, so the manager's own one is not tied to the
        // old location.
        PersistentStoreCoordinator older(managedObjectModel());
        StoreError error;
        if (!older.addPersistentStore(oldUrl, &error)) {
            Log::warning(QStringLiteral("old store could not be opened %1").arg(describe(error)));
            // Leaving here keeps the older file in place for another try.
            return;
        }
        if (!older.migratePersistentStore(newUrl, &error)) {
            // The older file stays; the move is tried again at the next launch.
            Log::warning(QStringLiteral("store migration failed %1").arg(describe(error)));
            return;
        }
    } // closes both files before the older one goes
    // On the shared manager this is the first use of the contexts, so it makes them and opens the
    // store at its new location. Run before the move, it would open that location too early.
    saveContextToPersistentStore();
    QFile::remove(oldUrl);
}

void KVNCoreDataManager::saveContext(ManagedObjectContext* context)
{
    // A context with nothing to save is not worth a trip to its queue's thread and back.
    if (!context || !context->mayHaveChanges())
        return;
    // mayHaveChanges() may be true merely because work is queued, so saveHere asks hasChanges()
    // again once it runs on the context.
    performAndWaitOn(context, [context] { saveHere(context); });
}

// Having nothing to save counts as success. The error is filled in only on failure and may be
// null, as in saveContext, where the log is the only trace.
bool KVNCoreDataManager::saveHere(ManagedObjectContext* context, StoreError* error)
{
    if (!context->hasChanges())
        return true;
    StoreError failure;
    if (context->save(&failure))
        return true;
    Log::warning(QStringLiteral("Unresolved error %1, %2").arg(failure.localizedDescription, failure.userInfo));
    if (error)
        *error = failure;
    return false;
}

bool KVNCoreDataManager::saveContextToPersistentStore()
{
    // The contexts are looked up before the chain lock is taken, so making them never happens
    // while other chains wait for it.
    ManagedObjectContext* background = managedObjectContextForBackground();
    ManagedObjectContext* main = managedObjectContext();
    ManagedObjectContext* store = managedObjectContextForPersistentStore();
    std::lock_guard chain(chainMutex_);
    // Each save hands its changes to the parent, so the child goes first. In the reverse order,
    // changes from the background context would stop in the main context until the next chain.
    saveContext(background);
    saveContext(main);
    // Nothing but this chain, one at a time, works on the store context, and its state
    // is lock-guarded: it writes the file on the calling thread, without a hop to its
    // queue's thread and back for every chain.
    StoreError error;
    const bool written = saveHere(store, &error);
    // Success clears what was told, so the next refusal is reported even if its reason is the
    // same. A chain without changes in the store context counts as success too.
    if (written)
        refusedSaves_.saved();
    else
        tellSaveFailure(error);
    Log::debug(QStringLiteral("saveToPersistentStore Finish"));
    return written;
}

void KVNCoreDataManager::tellSaveFailure(const StoreError& error)
{
    // A store that could not be opened was told at start, saying nothing will be saved.
    if (error.code == StoreError::Code::NoStore)
        return;
    const StoreOpenError failure = StoreOpenError::fromSqlite(error.sqliteResult, error.systemErrno,
                                                              error.localizedDescription, QString());
    // None means that this reason was already told, so repeated failures do not repeat the
    // message.
    const std::optional<QString> told = refusedSaves_.refused(failure);
    if (!told)
        return;
    const QString text = *told;
    const QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no main thread to compare with, so the message is
    // given directly. From another thread it is queued and not waited for, because the chain lock
    // is held here.
    if (!application || QThread::currentThread() == application->thread())
        KVNUserMessages::error(text);
    else
        DispatchQueue::main().async([text] { KVNUserMessages::error(text); });
}

bool KVNCoreDataManager::hasChangesToSave()
{
    // Building the array makes contexts that do not exist yet, so this question can open the
    // store.
    const std::array chain = {managedObjectContextForBackground(), managedObjectContext(),
                              managedObjectContextForPersistentStore()};
    return std::any_of(chain.begin(), chain.end(),
                       [](const ManagedObjectContext* context) { return context->mayHaveChanges(); });
}

// The objects are deleted in the main context, and the save takes the deletions only as far as the
// store context. The file keeps its rows until a save chain runs, so a caller outside
// deleteAllData has to start one.
void KVNCoreDataManager::deleteAllObjectsAtEntity(const QString& entityName)
{
    ManagedObjectContext* context = managedObjectContext();
    performAndWaitOn(context, [&] {
        const auto objects = context->executeFetchRequest(FetchRequest(entityName));
        // A failed fetch is treated like an empty one: nothing is deleted, and the save still
        // runs.
        for (ManagedObject* object : objects.value_or(QList<ManagedObject*>()))
            context->deleteObject(object);
        StoreError error;
        if (!context->save(&error))
            Log::warning(error.localizedDescription);
        else
            Log::debug(QStringLiteral("%1 deleted.").arg(entityName));
    });
}

void KVNCoreDataManager::deleteAllData()
{
    for (const QString& entity :
         {KVNCompany::entityName(), KVNEvent::entityName(), KVNShiftPattern::entityName(), KVNUser::entityName()})
        deleteAllObjectsAtEntity(entity);
    // One chain after the loop carries the deletions of all four entities to the file together.
    saveContextToPersistentStore();
}

#pragma once

#include "Korvane/data/util/KVNRefusedSaves.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// The one store of the application and its three contexts: the store context (private
// queue, on the file), the main context (main queue, child of the store context) and
// the background context (private queue, child of the main context). Only the save
// chain writes the file.
class KVNCoreDataManager {
public:
    // The shared manager; its creation moves an older store into place once.
    static KVNCoreDataManager& sharedManager();

    // A manager of its own on the files of the current home folder (the shared one is
    // this plus the move of the older store).
    KVNCoreDataManager();
    ~KVNCoreDataManager();
    KVNCoreDataManager(const KVNCoreDataManager&) = delete;
    KVNCoreDataManager& operator=(const KVNCoreDataManager&) = delete;

    const ManagedObjectModel& managedObjectModel() const;
    PersistentStoreCoordinator* persistentStoreCoordinator();
    PersistentStoreCoordinator* persistentStoreCoordinatorWithStoreUrl(const QString& storeUrl);
    ManagedObjectContext* managedObjectContextForPersistentStore();
    ManagedObjectContext* managedObjectContext();
    ManagedObjectContext* managedObjectContextForBackground();
    // Why the store file could not be opened (none: it is open). The contexts then run
    // on with empty fetches and failing saves, and the file is left as it was; the
    // screens tell the user.
    std::optional<StoreOpenError> storeOpenError();

    // "MainData.sqlite" in the shared group container.
    QString persistentStoreUrl() const;
    // "MainData.sqlite" in Documents/data (the folder is created when missing).
    QString oldPersistentStoreUrl() const;

    // Moves the older store into the group container; the older file stays when that fails.
    void migrate();
    // Saves the context (nil: nothing) when it has changes, waiting for it.
    void saveContext(ManagedObjectContext* context);
    // The save chain: background into main, main into the store context, the store
    // context into the file. One chain at a time; returns when the file is written, true
    // when it holds every change made before the call. When the file refuses them, the
    // changes stay for the next chain, and the user is told why once, until a chain
    // succeeds again or fails for another reason.
    bool saveContextToPersistentStore();
    // Whether that chain would write anything: a context of it has changes, or work queued
    // on one that may still make some.
    bool hasChangesToSave();
    void deleteAllObjectsAtEntity(const QString& entityName);
    // Empties all four entities and writes the file.
    void deleteAllData();

private:
    // Saves the context one level up when it has changes, on the calling thread; whether
    // nothing failed.
    static bool saveHere(ManagedObjectContext* context, StoreError* error = nullptr);
    // Tells the user why the file refused a save, unless that reason was told since the
    // last save that succeeded. With the chain's lock held.
    void tellSaveFailure(const StoreError& error);

    std::recursive_mutex creationMutex_; // guards the lazily made members only
    std::mutex chainMutex_;              // one save chain at a time
    // What was told of refused saves, under chainMutex_.
    KVNRefusedSaves refusedSaves_{QStringLiteral("StoreSaveErrorMessage")};
    std::unique_ptr<PersistentStoreCoordinator> coordinator_;
    std::unique_ptr<ManagedObjectContext> storeContext_;
    std::unique_ptr<ManagedObjectContext> mainContext_;
    std::unique_ptr<ManagedObjectContext> backgroundContext_;
    // The two contexts every data operation looks up, published once made, so that a
    // look-up after the first takes no lock. Made once, they stay until the manager goes.
    std::atomic<ManagedObjectContext*> madeMainContext_{nullptr};
    std::atomic<ManagedObjectContext*> madeBackgroundContext_{nullptr};
};

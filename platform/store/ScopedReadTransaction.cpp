/*
 * Brackets its lifetime with beginReadRun and endReadRun on one coordinator, held by plain
 * pointer, so the coordinator must outlive the object.
 */
#include "platform/store/ScopedReadTransaction.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

ScopedReadTransaction::ScopedReadTransaction(const ManagedObjectContext* context)
    : coordinator_(context ? context->persistentStoreCoordinator() : nullptr)
{
    if (coordinator_)
        coordinator_->beginReadRun();
}

ScopedReadTransaction::~ScopedReadTransaction()
{
    if (coordinator_)
        coordinator_->endReadRun();
}

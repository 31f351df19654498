/*
 * Ties holding and releasing the settings' file writes to the lifetime of one object.
 */
#include "platform/foundation/UserDefaultsWriteBatch.h"

#include "platform/foundation/UserDefaults.h"

UserDefaultsWriteBatch::UserDefaultsWriteBatch(UserDefaults& defaults) : defaults_(defaults)
{
    defaults_.holdWrites();
}

UserDefaultsWriteBatch::~UserDefaultsWriteBatch()
{
    defaults_.releaseWrites();
}

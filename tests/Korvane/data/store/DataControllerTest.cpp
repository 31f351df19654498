/*
 * Walks the shortest path through the store: take the default user, create a pattern, stamp a day
 * and save.
 */
#include "Korvane/data/KVNCoreDataManager.h"
#include "Korvane/data/KVNDataController.h"
#include "Korvane/data/KVNEvent.h"
#include "Korvane/data/KVNShiftPattern.h"
#include "Korvane/data/KVNUser.h"
#include "Korvane/data/KVNCompany.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(Smoke, StampAndChain)
{
    KVNDataController controller;
    KVNUser* owner = controller.defaultUser();
    ASSERT_TRUE(owner);
    KVNShiftPattern* pattern = controller.createShiftPattern();
    pattern->setCompany(owner->defaultCompany());
    controller.updateOrCreateShiftEventWithUser(owner, pattern, 2024, 3, 10);
    // The same stamp again must find the entry of that day and update it, so the month still holds
    // one.
    controller.updateOrCreateShiftEventWithUser(owner, pattern, 2024, 3, 10);
    EXPECT_EQ(controller.shiftEventsWithUser(owner, 2024, 3).size(), 1);
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    // Counted again because saving must neither lose nor double the entry.
    EXPECT_EQ(controller.shiftEventsWithUser(owner, 2024, 3).size(), 1);
    EXPECT_EQ(controller.allUsers().size(), 1);
}

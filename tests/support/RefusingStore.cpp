#include "tests/support/RefusingStore.h"

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <gtest/gtest.h>

namespace {

// SQLite's own bound: the largest file it lets a connection grow to unless told less.
constexpr qint64 kSqliteMostPages = 1073741823;

} // namespace

RefusingStore::RefusingStore(Refusal refusal)
    : coordinator_(*KVNCoreDataManager::sharedManager().persistentStoreCoordinator())
{
    // A bound below the file's size is raised to it: the file keeps what it holds.
    EXPECT_TRUE(refusal == Refusal::Full ? coordinator_.setPragma("max_page_count", 1)
                                         : coordinator_.setPragma("query_only", 1))
        << "the store is open and takes the setting";
}

RefusingStore::~RefusingStore()
{
    lift();
}

void RefusingStore::lift()
{
    if (lifted_)
        return;
    coordinator_.setPragma("query_only", 0);
    coordinator_.setPragma("max_page_count", kSqliteMostPages);
    lifted_ = true;
}

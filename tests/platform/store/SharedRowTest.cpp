#include "platform/store/SharedRow.h"

#include <gtest/gtest.h>

// Holders share one row until one of them edits it: the editor then works on a copy of
// its own, and the others keep the values they had.
TEST(SharedRowTest, AnEditWhileSharedLeavesTheOtherHoldersAlone)
{
    SharedRow snapshot(StoreRow{qint64(1), QStringLiteral("early")});
    SharedRow change = snapshot;
    EXPECT_TRUE(snapshot.isShared());
    EXPECT_EQ(&*change, &*snapshot) << "no copy until an edit";

    change.edit()[1] = QStringLiteral("late");
    EXPECT_EQ(*snapshot, (StoreRow{qint64(1), QStringLiteral("early")}));
    EXPECT_EQ(*change, (StoreRow{qint64(1), QStringLiteral("late")}));
    EXPECT_FALSE(snapshot.isShared());
    EXPECT_FALSE(change.isShared());

    const StoreValue* room = &change[0];
    change.edit()[0] = qint64(2);
    EXPECT_EQ(&change[0], room) << "a row held alone is changed in place";
}

TEST(SharedRowTest, TheRowStaysWhileOneHolderIsLeft)
{
    SharedRow first(StoreRow(4));
    const StoreValue* room = &first[0];
    SharedRow second = first;
    first = SharedRow();
    EXPECT_FALSE(second.isShared());
    EXPECT_EQ(second.size(), 4u);
    EXPECT_EQ(&second[0], room);
}

TEST(SharedRowTest, AnEmptyHolderEditsARowOfItsOwn)
{
    SharedRow none;
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE((*none).empty());
    none.edit().push_back(qint64(5));
    EXPECT_EQ(*none, StoreRow{qint64(5)});
}

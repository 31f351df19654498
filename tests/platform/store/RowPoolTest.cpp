#include "platform/store/RowPool.h"

#include <gtest/gtest.h>

// A row given back keeps nothing of its values (texts are let go at once) and its room
// serves the next row taken; a copy made in such a room holds the values.
TEST(RowPoolTest, GivenRowsComeBackEmptyWithTheirRoom)
{
    RowPool pool;
    QString text = QStringLiteral("shared text");
    text.detach();
    StoreRow row{qint64(1), 2.5, text};
    const auto* room = row.data();
    EXPECT_FALSE(text.isDetached()) << "the row shares the text";

    pool.give(std::move(row));
    EXPECT_TRUE(text.isDetached()) << "the pool let the text go";
    StoreRow taken = pool.take();
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(taken.data(), room);
    EXPECT_TRUE(pool.take().empty()) << "nothing more was given";

    pool.give(std::move(taken));
    const StoreRow copy = pool.copyOf({qint64(7), text});
    EXPECT_EQ(copy.data(), room);
    EXPECT_EQ(copy, (StoreRow{qint64(7), text}));
}

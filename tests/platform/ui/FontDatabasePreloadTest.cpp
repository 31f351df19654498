#include "platform/ui/FontDatabasePreload.h"

#include <QFontDatabase>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The reading waits to be told the application object exists; an owner that goes without
// telling (a start that fails before the object is made) must not wait for it forever.
TEST(FontDatabasePreload, EndsWhetherOrNotTheApplicationWasAnnounced)
{
    {
        const FontDatabasePreload untold;
    }
    {
        FontDatabasePreload told;
        told.applicationMade();
        told.applicationMade(); // a second announcement changes nothing
    }
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

} // namespace

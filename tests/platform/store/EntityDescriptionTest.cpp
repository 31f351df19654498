#include "platform/store/EntityDescription.h"

#include <gtest/gtest.h>

// Changed and read properties are kept as bits of 64-bit masks: a 65th property would
// wrap onto the first and its changes would be lost without a word, so declaring it
// stops the program with a message that names it.
TEST(EntityDescriptionDeathTest, SixtyFifthPropertyStopsTheProgram)
{
    EntityDescription wide(QStringLiteral("Wide"), nullptr);
    for (int i = 0; i < EntityDescription::maxPropertyCount; ++i)
        wide.attribute(QStringLiteral("p%1").arg(i), AttributeType::Integer16);
    ASSERT_EQ(wide.propertyCount(), 64);
    EXPECT_DEATH(wide.toOne(QStringLiteral("extra"), QStringLiteral("Other"), QStringLiteral("wides")),
                 "Entity Wide: property extra would be number 65; a change mask holds 64");
    EXPECT_EQ(wide.propertyCount(), 64);
}

// A change mask has one bit per property: declaring a 65th property must not compile
// (test store_too_many_properties, PROPERTY_COUNT=65); the normal build compiles 64.
#include "platform/store/EntityDeclaration.h"
#include "platform/store/ManagedObject.h"

// Laid out by hand: the formatter folds these macro lists into a tangle.
// clang-format off
#define SIXTEEN_ATTRIBUTES(ATTRIBUTE, p)                                                     \
    ATTRIBUTE(p##0, Integer16) ATTRIBUTE(p##1, Integer16) ATTRIBUTE(p##2, Integer16)         \
    ATTRIBUTE(p##3, Integer16) ATTRIBUTE(p##4, Integer16) ATTRIBUTE(p##5, Integer16)         \
    ATTRIBUTE(p##6, Integer16) ATTRIBUTE(p##7, Integer16) ATTRIBUTE(p##8, Integer16)         \
    ATTRIBUTE(p##9, Integer16) ATTRIBUTE(p##a, Integer16) ATTRIBUTE(p##b, Integer16)         \
    ATTRIBUTE(p##c, Integer16) ATTRIBUTE(p##d, Integer16) ATTRIBUTE(p##e, Integer16)         \
    ATTRIBUTE(p##f, Integer16)

#if PROPERTY_COUNT == 65
#define LAST_ATTRIBUTE(ATTRIBUTE) ATTRIBUTE(last, Integer16)
#else
#define LAST_ATTRIBUTE(ATTRIBUTE)
#endif

#define WIDE_PROPERTIES(ATTRIBUTE, TO_ONE, TO_MANY)                                          \
    SIXTEEN_ATTRIBUTES(ATTRIBUTE, a) SIXTEEN_ATTRIBUTES(ATTRIBUTE, b)                        \
    SIXTEEN_ATTRIBUTES(ATTRIBUTE, c) SIXTEEN_ATTRIBUTES(ATTRIBUTE, d) LAST_ATTRIBUTE(ATTRIBUTE)
// clang-format on

class Wide : public ManagedObject {
public:
    STORE_ENTITY(Wide, WIDE_PROPERTIES);
};

static_assert(Wide::propertyCount == PROPERTY_COUNT);

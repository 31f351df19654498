/*
 * Takes the current moment from Clock, so a pinned or shifted clock shows here too.
 */
#include "platform/foundation/Date.h"

#include "platform/foundation/Clock.h"

Date Date::now()
{
    return Clock::now();
}

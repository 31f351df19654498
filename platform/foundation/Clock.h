#pragma once

#include "platform/foundation/Date.h"

#include <optional>

// The wall clock behind Date::now(); tests pin it to a fixed moment.
//
// When the environment names a start moment (KORVANE_CLOCK_START, ISO 8601 with its
// offset), the clock starts there and runs at the real pace: a program started by a test
// then sees the same day as the test, whatever the host's date, while waits still pass.
class Clock {
public:
    static Date now();
    static void setFixedNow(std::optional<Date> moment);
};

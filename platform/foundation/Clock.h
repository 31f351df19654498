#pragma once

#include "platform/foundation/Date.h"

#include <optional>

// The wall clock behind Date::now(); tests pin it to a fixed moment.
class Clock {
public:
    static Date now();
    static void setFixedNow(std::optional<Date> moment);
};

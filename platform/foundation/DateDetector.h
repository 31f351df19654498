#pragma once

#include "platform/foundation/Date.h"

#include <QString>

#include <optional>

// Finds dates written in running text: "2024-03-15 10:30", "2024/3/15",
// "2024年3月15日 9時", "March 15, 2024 at 6:30 pm", "15th March". Dates are read in the
// system time zone. A date without a time stands for noon of that day, so it stays
// on the same calendar day in nearby time zones; a date without a year is the next
// such day from today on. Impossible dates ("February 30") are not dates.
class DateDetector {
public:
    struct Match {
        qsizetype location = 0;
        qsizetype length = 0;
        Date date;
    };

    // The match that starts first (the longer one when two start together), or none.
    std::optional<Match> firstMatchInString(const QString& text) const;
};

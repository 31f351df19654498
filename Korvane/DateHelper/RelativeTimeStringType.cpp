/*
 * Supplies the built-in wording for a distance from now, with the enum value used directly as an
 * index into a fixed table.
 */
#include "Korvane/DateHelper/RelativeTimeStringType.h"

#include <array>

QString relativeTimeDefaultPhrase(RelativeTimeStringType type)
{
    // The order must match the enum's declaration order: MinutesPast is value 6 and so picks "%.f
    // minutes ago".
    static const std::array<const char*, 28> phrases{
        "just now",        "in a few seconds", "%.f seconds ago", "in %.f seconds", "1 minute ago",   "in 1 minute",
        "%.f minutes ago", "in %.f minutes",   "last hour",       "next hour",      "%.f hours ago",  "in %.f hours",
        "yesterday",       "tomorrow",         "%.f days ago",    "in %.f days",    "last week",      "next week",
        "%.f weeks ago",   "in %.f weeks",     "last month",      "next month",     "%.f months ago", "in %.f months",
        "last year",       "next year",        "%.f years ago",   "in %.f years",
    };
    return QString::fromLatin1(phrases[size_t(type)]);
}

#pragma once

#include <QVariant>

// One value of the remote configuration and where it came from.
struct RemoteConfigValue {
    enum class Source { Static, Default, Remote };

    QVariant value;
    Source source = Source::Static;

    // true for a true Boolean, a number other than 0, and the texts "true", "yes", "on" and
    // "1" (in any case); false for everything else, a missing value included.
    bool boolValue() const;
};

#pragma once

#include <QString>

#include <functional>

// Plain diagnostic lines; never shown to the user. Tests can capture them.
class Log {
public:
    using Sink = std::function<void(const QString&)>;

    static void write(const QString& line);
    // Replaces where lines go (nullptr: standard error); returns the sink it replaced.
    static Sink setSink(Sink sink);
};

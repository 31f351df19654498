#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

// Readable Qt texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Scoped settings of the process's surroundings for one test. Each restores what
// was there before when it goes out of scope.

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QString& identifier);
    ~ScopedTimeZone();
};

class ScopedLocale {
public:
    explicit ScopedLocale(const QString& identifier);
    ~ScopedLocale();
};

class ScopedNow {
public:
    explicit ScopedNow(Date moment);
    ~ScopedNow();
};

// Collects the log lines of every level written while it lives, whatever the logging
// rules say; none of them reaches standard error.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // The texts of the lines of `level`, or of every level.
    QStringList lines(std::optional<Log::Level> level = std::nullopt) const;
    bool contains(const QString& fragment) const;

private:
    mutable std::mutex mutex_;
    std::vector<Log::Line> lines_;
    Log::Sink previous_;
};

// A fresh, empty $KORVANE_HOME; the user defaults are read anew from it.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// Date of a wall-clock moment in the system time zone (month 1-12).
Date localDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

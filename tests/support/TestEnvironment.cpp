/*
 * Guards override process-wide state in their constructors and undo it in their destructors, so a
 * test holds one as a local variable. The zone, locale and clock guards clear their override with
 * nullopt, while the log and home guards put back a value saved at construction.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"

ScopedTimeZone::ScopedTimeZone(const QString& identifier)
{
    TimeZone::setSystem(TimeZone::withName(identifier).value());
}

ScopedTimeZone::~ScopedTimeZone()
{
    TimeZone::setSystem(std::nullopt);
}

ScopedLocale::ScopedLocale(const QString& identifier)
{
    Locale::setCurrent(Locale(identifier));
}

ScopedLocale::~ScopedLocale()
{
    Locale::setCurrent(std::nullopt);
}

ScopedNow::ScopedNow(Date moment)
{
    Clock::setFixedNow(moment);
}

ScopedNow::~ScopedNow()
{
    Clock::setFixedNow(std::nullopt);
}

LogCapture::LogCapture()
    : previous_(Log::setSink([this](const Log::Line& line) {
          // The sink and both readers take this mutex, so a test can read while another thread
          // logs.
          std::lock_guard lock(mutex_);
          lines_.push_back(line);
      }))
{
}

LogCapture::~LogCapture()
{
    Log::setSink(std::move(previous_));
}

QStringList LogCapture::lines(std::optional<Log::Level> level) const
{
    std::lock_guard lock(mutex_);
    QStringList texts;
    // Without a level every line passes; with one, only that exact level does, not the more severe
    // ones.
    for (const Log::Line& line : lines_)
        if (!level || line.level == *level)
            texts << line.text;
    return texts;
}

bool LogCapture::contains(const QString& fragment) const
{
    std::lock_guard lock(mutex_);
    for (const Log::Line& line : lines_)
        if (line.text.contains(fragment))
            return true;
    return false;
}

TemporaryHome::TemporaryHome() : previous_(qgetenv("KORVANE_HOME"))
{
    qputenv("KORVANE_HOME", dir_.path().toUtf8());
    // Has to follow the change of the variable, which names the folder to read.
    UserDefaults::standardUserDefaults().reload();
}

TemporaryHome::~TemporaryHome()
{
    qputenv("KORVANE_HOME", previous_);
    // The temporary folder still exists here, as dir_ is destroyed after this body.
    UserDefaults::standardUserDefaults().reload();
}

Date localDate(int year, int month, int day, int hour, int minute, int second)
{
    DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return Calendar().dateFromComponents(c).value();
}

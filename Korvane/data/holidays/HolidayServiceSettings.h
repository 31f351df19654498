#pragma once

#include <QString>

// Where the public-holiday calendars are fetched from. None of it is built in:
// each value comes from the environment or, failing that, from
// "$KORVANE_HOME/holiday-service.json" (keys in parentheses), so that no service
// key ever sits in the source or in a log.
//
//   KORVANE_HOLIDAY_BASE_ADDRESS      ("baseAddress")      https address of the calendar service
//   KORVANE_HOLIDAY_CALENDAR_SUFFIX   ("calendarSuffix")   suffix of the official holiday calendars
//   KORVANE_HOLIDAY_API_KEY           ("apiKey")           the service key (secret)
//   KORVANE_HOLIDAY_REFERER           ("referer")          the application's web page
//   KORVANE_HOLIDAY_CA_CERTIFICATES   ("caCertificates")   extra trusted CA certificates (PEM file)
//   KORVANE_HOLIDAY_TIMEOUT           ("timeoutSeconds")   request timeout, 60 when absent
class HolidayServiceSettings {
public:
    static constexpr double kDefaultTimeoutSeconds = 60;

    // Read anew on every call, so a changed file takes effect at the next update.
    static HolidayServiceSettings current();

    QString baseAddress;
    QString calendarSuffix;
    QString apiKey;
    QString referer;
    QString caCertificatesFile;
    double timeoutSeconds = kDefaultTimeoutSeconds;

    // A request can be formed: an https base address, a suffix and a key.
    bool isUsable() const;
    static QString configurationFilePath();
};

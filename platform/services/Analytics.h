#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

// The analytics stand-in. Events with their parameters and user properties are appended,
// one JSON object a line, to a log under the home folder (logFilePath, readable by its
// owner only); nothing leaves the machine. A log that reached kRotationBytes becomes the
// older log (logFilePath + ".1"), replacing the one before it, so the two hold the latest
// lines in bounded room. Both are read back by loggedEvents and userProperty, so what they
// answer is what was written to disk.
class Analytics {
public:
    static constexpr qint64 kRotationBytes = 1024 * 1024;

    struct Event {
        QString name;
        QVariantMap parameters;
        bool operator==(const Event&) const = default;
    };

    Analytics() = delete;

    // Starts analytics and crash reporting with the default configuration. The stand-in
    // only counts the starts (a crash report would stay on the machine as well).
    static void configure();
    static int configureCount();

    static void logEvent(const QString& name, const QVariantMap& parameters = {});
    static void setUserProperty(const QString& value, const QString& name);

    // $KORVANE_HOME/Analytics/analytics.log
    static QString logFilePath();
    // Every event of the log, oldest first; lines that cannot be read are skipped.
    static std::vector<Event> loggedEvents();
    // The value last set for the user property, if any was.
    static std::optional<QString> userProperty(const QString& name);
};

// Loads the settings the way a launching application does and prints them as one JSON
// object, so a test can compare what a fresh process reads with what it saved.
#include "Korvane/data/settings/UserDefaultsRepository.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    const QJsonObject printed{
        {"weekStart", qint64(settings.weekStart())},
        {"cutOffDate", settings.cutOffDate()},
        {"countryOfHoliday", settings.countryOfHoliday()},
        {"googleCalendarName", settings.googleCalendarName()},
        {"calSyncCalendarID", settings.calSyncCalendarID().value_or("(none)")},
        {"calSyncAsAllDay", settings.calSyncAsAllDay()},
        {"textSize", settings.textSize().rawValue()},
        {"theme", settings.theme().rawValue()},
    };
    std::fputs(QJsonDocument(printed).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

#include "platform/foundation/Locale.h"

#include <QRegularExpression>

#include <mutex>

namespace {
std::mutex currentMutex;
std::optional<Locale>& overridden()
{
    static std::optional<Locale> locale;
    return locale;
}

QString hostLocaleIdentifier()
{
    for (const char* variable : {"KORVANE_LOCALE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        QString value = qEnvironmentVariable(variable);
        value = value.section('.', 0, 0).section('@', 0, 0);
        if (!value.isEmpty() && value != "C" && value != "POSIX")
            return value;
    }
    return QStringLiteral("en_US");
}
}

Locale Locale::current()
{
    std::lock_guard lock(currentMutex);
    if (overridden())
        return *overridden();
    static const Locale host(hostLocaleIdentifier());
    return host;
}

void Locale::setCurrent(const std::optional<Locale>& locale)
{
    std::lock_guard lock(currentMutex);
    overridden() = locale;
}

QString Locale::languageCode() const
{
    return identifier_.section(QRegularExpression("[_-]"), 0, 0);
}

QString Locale::countryCode() const
{
    const QStringList parts = identifier_.split(QRegularExpression("[_-]"));
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() == 2 || (parts[i].size() == 3 && parts[i][0].isDigit()))
            return parts[i];
    return {};
}

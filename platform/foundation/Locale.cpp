/*
 * Gives the current locale, an override if one is set and otherwise the host's, and cuts
 * identifiers into language and country. A mutex guards the override. The host's locale is read
 * from the environment once, so later changes there go unseen.
 */
#include "platform/foundation/Locale.h"

#include "platform/foundation/QtTranslations.h"

#include <QStringList>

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
        // "de_DE.UTF-8@euro" becomes "de_DE", and "C.UTF-8" becomes "C", which is passed over.
        value = value.section('.', 0, 0).section('@', 0, 0);
        if (!value.isEmpty() && value != "C" && value != "POSIX")
            return value;
    }
    return QStringLiteral("en_US");
}

// The identifier's parts between "_" and "-", split by hand: a pattern would be compiled
// anew at each call, and texts ask for the language at each look-up.
QStringList identifierParts(const QString& identifier)
{
    QStringList parts;
    qsizetype start = 0;
    // Runs one step past the end to add the last part, so even an empty identifier gives
    // constFirst() a part.
    for (qsizetype i = 0; i <= identifier.size(); ++i) {
        if (i == identifier.size() || identifier[i] == u'_' || identifier[i] == u'-') {
            parts.append(identifier.mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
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
    {
        // Released before followLocale(), where a call to current() would otherwise lock this
        // mutex again.
        std::lock_guard lock(currentMutex);
        overridden() = locale;
    }
    // Qt's own dialogs change language with the application's texts.
    QtTranslations::followLocale();
}

QString Locale::languageCode() const
{
    return identifierParts(identifier_).constFirst();
}

QString Locale::countryCode() const
{
    const QStringList parts = identifierParts(identifier_);
    // Starts after the language: "zh_Hant_TW" skips the four-letter "Hant" and gives "TW";
    // "es_419" gives "419".
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() == 2 || (parts[i].size() == 3 && parts[i][0].isDigit()))
            return parts[i];
    return {};
}

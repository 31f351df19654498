#pragma once

#include <QString>

#include <optional>

// A locale by its exact identifier: "en_JP" stays "en_JP" even where no data of
// its own exists (formats then fall back the way the platform's do).
class Locale {
public:
    explicit Locale(QString identifier) : identifier_(std::move(identifier)) {}

    // The user's locale: $KORVANE_LOCALE, else LC_ALL / LC_MESSAGES / LANG without
    // encoding, else "en_US". Tests can replace it.
    static Locale current();
    // nullopt: back to the host's. Qt's own texts follow (QtTranslations).
    static void setCurrent(const std::optional<Locale>& locale);
    static Locale posix() { return Locale(QStringLiteral("en_US_POSIX")); }

    QString identifier() const { return identifier_; }
    QString languageCode() const;
    QString countryCode() const;

    bool operator==(const Locale& other) const { return identifier_ == other.identifier_; }

private:
    QString identifier_;
};

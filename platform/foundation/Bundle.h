#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <mutex>
#include <optional>

// The application's read-only resources, compiled in as Qt resources under
// ":/bundle": "Info.json" (information values such as "CFBundleVersion"),
// "<language>.lproj/<table>.json" and "<language>.lproj/<table>.<part>.json"
// (localized texts, key to text, read together as one table), and any
// other resource by name and type. Property lists are kept as JSON files.
class Bundle {
public:
    static Bundle& mainBundle();

    // The text for key in the current locale's language ("ja" or the English
    // base); value, or the key itself when value is empty, if there is none.
    QString localizedString(const QString& key, const QString& value = {}, const QString& table = {}) const;
    QVariant objectForInfoDictionaryKey(const QString& key) const;
    // ":/bundle/<name>.<type>", or empty when there is no such resource.
    QString pathForResource(const QString& name, const QString& type) const;
    std::optional<QByteArray> dataForResource(const QString& name, const QString& type) const;
    // A property list resource read as a value (array, dictionary, ...).
    QVariant propertyListResource(const QString& name) const;

    // The language whose tables are used: "ja" for Japanese locales, else "en".
    static QString localizationLanguage();

private:
    Bundle() = default;
    const QHash<QString, QString>& table(const QString& language, const QString& name) const;

    mutable std::mutex mutex_;
    mutable QHash<QString, QHash<QString, QString>> tables_;
    mutable std::optional<QVariantMap> info_;
};

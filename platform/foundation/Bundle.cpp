/*
 * Looks up texts, information values and whole resources under one resource root and parses the
 * JSON ones. Text lookups go through table(), which merges the files of a table on first use and
 * keeps the result in tables_; the information values are likewise parsed once into info_. Const
 * methods fill both caches, so the public methods that use them hold mutex_ while they do, whereas
 * resources fetched by name are read anew and need no lock.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Locale.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kRoot = QStringLiteral(":/bundle/");

// A file that cannot be opened or parsed gives a null document, whose object() is empty, so
// callers see it as having no entries.
QJsonDocument readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}
}

Bundle& Bundle::mainBundle()
{
    static Bundle bundle;
    return bundle;
}

QString Bundle::localizationLanguage()
{
    return Locale::current().languageCode() == QLatin1String("ja") ? QStringLiteral("ja") : QStringLiteral("en");
}

// A table may be split over several files: "<table>.json" and "<table>.<part>.json"
// in the language's folder are read as one.
const QHash<QString, QString>& Bundle::table(const QString& language, const QString& name) const
{
    const QString folder = kRoot + language + ".lproj";
    const QString key = folder + "/" + name;
    // The caller must hold mutex_, since a miss changes tables_.
    auto found = tables_.find(key);
    if (found != tables_.end())
        return *found;
    QHash<QString, QString> texts;
    // Matched by hand: name filters become regular expressions compiled for each listing.
    const auto isPartOfTable = [&](const QString& file) {
        return file.startsWith(name + QLatin1Char('.')) && file.endsWith(QLatin1String(".json"));
    };
    // Files are merged in name order and insert() replaces, so a key found in two parts keeps the
    // text of the later file.
    for (const QString& file : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (!isPartOfTable(file))
            continue;
        const QJsonObject object = readJson(folder + "/" + file).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            texts.insert(it.key(), it.value().toString());
    }
    // An empty table is kept too, so a missing one is not searched for again. The reference points
    // into tables_ and may not outlive the next insertion.
    return *tables_.insert(key, texts);
}

QString Bundle::localizedString(const QString& key, const QString& value, const QString& tableName) const
{
    const QString name = tableName.isEmpty() ? QStringLiteral("Localizable") : tableName;
    std::lock_guard lock(mutex_);
    // For an English locale both passes use the same cached table. A key whose text is empty still
    // counts as found.
    for (const QString& language : {localizationLanguage(), QStringLiteral("en")}) {
        const auto& texts = table(language, name);
        auto found = texts.find(key);
        if (found != texts.end())
            return *found;
    }
    return value.isEmpty() ? key : value;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    if (!info_)
        info_ = readJson(kRoot + "Info.json").object().toVariantMap();
    return info_->value(key);
}

QString Bundle::pathForResource(const QString& name, const QString& type) const
{
    const QString path = kRoot + name + (type.isEmpty() ? QString() : "." + type);
    return QFile::exists(path) ? path : QString();
}

std::optional<QByteArray> Bundle::dataForResource(const QString& name, const QString& type) const
{
    // A missing resource has an empty path, which fails to open and gives nullopt; an existing
    // empty file gives an empty array.
    QFile file(pathForResource(name, type));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QVariant Bundle::propertyListResource(const QString& name) const
{
    const QString path = pathForResource(name, QStringLiteral("json"));
    return path.isEmpty() ? QVariant() : readJson(path).toVariant();
}

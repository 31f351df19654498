#include "Korvane/editing/EmojiCatalog.h"

#include "platform/foundation/Bundle.h"

#include <QVariantMap>

#include <optional>

namespace {
// The value as a list of texts, or nothing when it is not a list or holds anything else.
std::optional<QStringList> stringList(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

// The value as category name to list of texts, or nothing when any entry is of another type.
std::optional<QHash<QString, QStringList>> stringListsByName(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QHash<QString, QStringList> lists;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        auto list = stringList(it.value());
        if (!list)
            return std::nullopt;
        lists.insert(it.key(), *list);
    }
    return lists;
}
} // namespace

QVariant EmojiCatalog::mainBundlePropertyList(const QString& name)
{
    return Bundle::mainBundle().propertyListResource(name);
}

const EmojiCatalog& EmojiCatalog::mainBundleCatalog()
{
    static const EmojiCatalog catalog = read(mainBundlePropertyList);
    return catalog;
}

EmojiCatalog EmojiCatalog::read(const PropertyListReader& reader)
{
    EmojiCatalog catalog;
    const auto categories = stringList(reader(kCategoriesResource));
    if (!categories)
        return catalog;
    catalog.categories_ = *categories;
    const auto emojiByCategory = stringListsByName(reader(kEmojisResource));
    if (!emojiByCategory)
        return catalog;
    for (const QString& category : catalog.categories_) {
        // An empty entry would be a tab with nothing to pick and no emoji to show on it.
        const QStringList emoji = emojiByCategory->value(category);
        if (!emoji.isEmpty())
            catalog.groups_.push_back(emoji);
    }
    return catalog;
}

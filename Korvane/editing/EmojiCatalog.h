#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The emoji the picker offers, read from two property lists: the category names in the
// order of the group bar, and each category's emoji. A list that is missing or of another
// type reads as empty; a category without emoji in the second list is left out.
class EmojiCatalog {
public:
    static inline const QString kCategoriesResource = QStringLiteral("Emoji_iOS12.1_iPhone_Categories_8");
    static inline const QString kEmojisResource = QStringLiteral("Emoji_iOS12.1_iPhone_EmojisInCate_1577");

    // Reads a property list by resource name; an invalid value when there is none.
    using PropertyListReader = std::function<QVariant(const QString& name)>;
    // The main bundle's property lists.
    static QVariant mainBundlePropertyList(const QString& name);

    static EmojiCatalog read(const PropertyListReader& reader = mainBundlePropertyList);
    // The main bundle's catalog, read at its first use: the bundle does not change while the
    // program runs, and parsing its lists is a good part of opening the picker.
    static const EmojiCatalog& mainBundleCatalog();

    // Every name the first list holds, also those without emoji.
    const QStringList& categories() const { return categories_; }
    // The emoji of each category that has some, in category order.
    const std::vector<QStringList>& groups() const { return groups_; }

private:
    QStringList categories_;
    std::vector<QStringList> groups_;
};

#pragma once

#include "platform/ui/FontCatalog.h"

#include <QHash>

#include <vector>

// fontconfig's list of installed fonts: each font's first family name, full name, style,
// colour and symbol flags. Families keep the order in which the list first names them.
class SystemFontCatalog : public FontCatalog {
public:
    // What fontconfig reports for one font file.
    struct FontFile {
        QString family;
        QString style;
        // Empty when fontconfig has none: the family and style stand for it.
        QString fullName;
        bool colorFlag = false;
        bool symbolFlag = false;
        // fontconfig finds the letters of at least one language in it.
        bool writesALanguage = true;
    };

    // The installed fonts, as fontconfig lists them.
    SystemFontCatalog();
    // These files, in this order.
    explicit SystemFontCatalog(const std::vector<FontFile>& files);

    QStringList familyNames() const override { return families_; }
    QStringList fontNamesForFamilyName(const QString& family) const override;
    bool isColorFont(const QString& fontName) const override;
    bool isSymbolFont(const QString& fontName) const override;
    QString sansSerifFontName(const QString& language) const override;
    std::optional<QFont> fontWithName(const QString& fontName, double pointSize) const override;

private:
    void add(const FontFile& file, QHash<std::pair<QString, QString>, QString>& nameOfStyle);

    struct Face {
        QString family;
        QString style;
        bool color = false;
        bool symbol = false;
    };
    QStringList families_;
    QHash<QString, QStringList> namesByFamily_;
    QHash<QString, Face> faces_;
};

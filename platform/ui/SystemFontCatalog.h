#pragma once

#include "platform/ui/FontCatalog.h"

#include <QHash>

#include <vector>

// fontconfig's list of installed fonts: each font's first family name, full name, style,
// colour and symbol flags. Families keep the order in which the list first names them.
class SystemFontCatalog : public FontCatalog {
public:
    SystemFontCatalog();

    QStringList familyNames() const override { return families_; }
    QStringList fontNamesForFamilyName(const QString& family) const override;
    bool isColorFont(const QString& fontName) const override;
    bool isSymbolFont(const QString& fontName) const override;
    QString sansSerifFontName(const QString& language) const override;
    std::optional<QFont> fontWithName(const QString& fontName, double pointSize) const override;

private:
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

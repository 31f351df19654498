#pragma once

#include "platform/ui/FontCatalog.h"

#include <QHash>

#include <vector>

// fontconfig's list of installed fonts: each font's first family name, full name, style
// and colour flag. Families keep the order in which the list first names them.
class SystemFontCatalog : public FontCatalog {
public:
    SystemFontCatalog();

    QStringList familyNames() const override { return families_; }
    QStringList fontNamesForFamilyName(const QString& family) const override;
    bool isColorFont(const QString& fontName) const override;
    std::optional<QFont> fontWithName(const QString& fontName, double pointSize) const override;

private:
    struct Face {
        QString family;
        QString style;
        bool color = false;
    };
    QStringList families_;
    QHash<QString, QStringList> namesByFamily_;
    QHash<QString, Face> faces_;
};

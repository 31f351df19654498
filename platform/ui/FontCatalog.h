#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

// The fonts the device offers: families, and the full names of each family's fonts. The
// system's catalogue reads fontconfig's list; tests give catalogues of their own.
class FontCatalog {
public:
    virtual ~FontCatalog() = default;

    // The installed fonts, read once on first use.
    static const FontCatalog& system();

    // In the catalogue's own order.
    virtual QStringList familyNames() const = 0;
    virtual QStringList fontNamesForFamilyName(const QString& family) const = 0;
    // A colour font (emoji) draws its own colours and cannot take a text colour.
    virtual bool isColorFont(const QString& fontName) const = 0;
    // A symbol font (dingbats) draws its own symbols in place of letters.
    virtual bool isSymbolFont(const QString& fontName) const = 0;
    // The full name of the face the system draws sans-serif text in for that language
    // ("ja", or empty for the system's own choice).
    virtual QString sansSerifFontName(const QString& language) const = 0;
    // The font of that full name at the size, or none when it is not installed.
    virtual std::optional<QFont> fontWithName(const QString& fontName, double pointSize) const = 0;
};

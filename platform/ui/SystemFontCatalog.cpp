#include "platform/ui/SystemFontCatalog.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct LangSetDeleter {
    void operator()(FcLangSet* set) const { FcLangSetDestroy(set); }
};

QString stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

bool flag(FcPattern* pattern, const char* object)
{
    FcBool value = FcFalse;
    return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch && value;
}

// Whether fontconfig finds any language's letters in the face.
bool writesALanguage(FcPattern* font)
{
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch || !languages)
        return false;
    const std::unique_ptr<FcLangSet, LangSetDeleter> none(FcLangSetCreate());
    return !FcLangSetEqual(languages, none.get());
}

// A face that writes no language is a set of symbols, whatever its symbol flag says: dingbat
// faces often leave that flag unset.
bool isSymbolFace(const SystemFontCatalog::FontFile& file)
{
    return !file.writesALanguage || file.symbolFlag;
}

// The full name a face is listed under: fontconfig's, or its family and style.
QString fullNameOf(const QString& fullName, const QString& family, const QString& style)
{
    if (!fullName.isEmpty())
        return fullName;
    return style.isEmpty() ? family : family + QLatin1Char(' ') + style;
}

} // namespace

const FontCatalog& FontCatalog::system()
{
    static const SystemFontCatalog catalog;
    return catalog;
}

SystemFontCatalog::SystemFontCatalog()
{
    const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_COLOR, FC_SYMBOL, FC_LANG, nullptr));
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, all.get(), objects.get()));
    if (!fonts)
        return;
    QHash<std::pair<QString, QString>, QString> nameOfStyle;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        add({.family = stringOf(font, FC_FAMILY),
             .style = stringOf(font, FC_STYLE),
             .fullName = stringOf(font, FC_FULLNAME),
             .colorFlag = flag(font, FC_COLOR),
             .symbolFlag = flag(font, FC_SYMBOL),
             .writesALanguage = writesALanguage(font)},
            nameOfStyle);
    }
}

SystemFontCatalog::SystemFontCatalog(const std::vector<FontFile>& files)
{
    QHash<std::pair<QString, QString>, QString> nameOfStyle;
    for (const FontFile& file : files)
        add(file, nameOfStyle);
}

// One face often comes in several files (OpenType and Type 1), whose full names may be
// spelt differently ("C059 Roman", "C059-Roman"): the user picks a family's style once.
// A file that shows the face is colour or symbols speaks for all of them.
void SystemFontCatalog::add(const FontFile& file, QHash<std::pair<QString, QString>, QString>& nameOfStyle)
{
    if (file.family.isEmpty())
        return;
    const Face face{file.family, file.style, file.colorFlag, isSymbolFace(file)};
    const auto listed = nameOfStyle.constFind({file.family, file.style});
    if (listed != nameOfStyle.constEnd()) {
        Face& kept = faces_[*listed];
        kept.color = kept.color || face.color;
        kept.symbol = kept.symbol || face.symbol;
        return;
    }
    const QString name = fullNameOf(file.fullName, file.family, file.style);
    if (faces_.contains(name))
        return;
    nameOfStyle.insert({file.family, file.style}, name);
    if (!namesByFamily_.contains(file.family))
        families_ << file.family;
    namesByFamily_[file.family] << name;
    faces_.insert(name, face);
}

QStringList SystemFontCatalog::fontNamesForFamilyName(const QString& family) const
{
    return namesByFamily_.value(family);
}

bool SystemFontCatalog::isColorFont(const QString& fontName) const
{
    return faces_.value(fontName).color;
}

bool SystemFontCatalog::isSymbolFont(const QString& fontName) const
{
    return faces_.value(fontName).symbol;
}

// fontconfig's match for "sans-serif" in the language, as the system's text rendering does.
QString SystemFontCatalog::sansSerifFontName(const QString& language) const
{
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
    if (!pattern)
        return {};
    if (!language.isEmpty())
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
    return match ? fullNameOf(stringOf(match.get(), FC_FULLNAME), stringOf(match.get(), FC_FAMILY),
                              stringOf(match.get(), FC_STYLE))
                 : QString();
}

std::optional<QFont> SystemFontCatalog::fontWithName(const QString& fontName, double pointSize) const
{
    const auto face = faces_.constFind(fontName);
    if (face == faces_.constEnd())
        return std::nullopt;
    QFont font = QFontDatabase::font(face->family, face->style, 12);
    font.setPointSizeF(pointSize);
    // Qt names a family that several foundries make "Family [foundry]".
    if (QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0) != face->family)
        return std::nullopt;
    return font;
}

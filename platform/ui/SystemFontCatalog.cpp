#include "platform/ui/SystemFontCatalog.h"

#include <QFontDatabase>
#include <QFontInfo>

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

QString stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

bool isColor(FcPattern* pattern)
{
    FcBool color = FcFalse;
    return FcPatternGetBool(pattern, FC_COLOR, 0, &color) == FcResultMatch && color;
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
        FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_COLOR, nullptr));
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, all.get(), objects.get()));
    if (!fonts)
        return;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        const QString family = stringOf(font, FC_FAMILY);
        const QString style = stringOf(font, FC_STYLE);
        if (family.isEmpty())
            continue;
        QString name = stringOf(font, FC_FULLNAME);
        if (name.isEmpty())
            name = style.isEmpty() ? family : family + QLatin1Char(' ') + style;
        if (faces_.contains(name))
            continue;
        if (!namesByFamily_.contains(family))
            families_ << family;
        namesByFamily_[family] << name;
        faces_.insert(name, {family, style, isColor(font)});
    }
}

QStringList SystemFontCatalog::fontNamesForFamilyName(const QString& family) const
{
    return namesByFamily_.value(family);
}

bool SystemFontCatalog::isColorFont(const QString& fontName) const
{
    return faces_.value(fontName).color;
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

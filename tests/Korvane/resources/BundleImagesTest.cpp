// The bundle's images as screens read them: every one is there, and reading them loads no
// image plugin (each would bring its own libraries into a start that shows only PNGs).

#include "platform/ui/BundleImage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

TEST(BundleImages, EveryScreenImageReadsWithoutLoadingAnImagePlugin)
{
    ASSERT_FALSE(imagePluginLoaded()) << "a plugin was loaded before the first image";
    for (const char* name : {"ic_menu", "ic_action", "ic_close", "ic_erase", "ic_event", "ic_grid_on", "ic_history",
                             "ic_insert_emoticon", "ic_schedule", "ic_settings", "ic_view_list",
                             "baseline_help_black_24pt", "baseline_pie_chart_black_24pt"}) {
        const QPixmap image = BundleImage::named(QString::fromLatin1(name));
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.width(), 0) << name;
    }
    EXPECT_FALSE(imagePluginLoaded());
}

TEST(BundleImages, AMissingImageIsNull)
{
    EXPECT_TRUE(BundleImage::named(QStringLiteral("no_such_image")).isNull());
}

} // namespace

/*
 * Answers from the main bundle's Info values, except that a test override, kept in one
 * function-local static, takes precedence for the build number. Storing goes through build() too,
 * so it follows the override.
 */
#include "Korvane/services/BundleVersion.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Two levels of optional keep two cases apart: no BuildOverride means the bundle is read, while a
// BuildOverride holding none means the build number counts as absent.
struct BuildOverride {
    std::optional<QString> build;
};

std::optional<BuildOverride>& buildOverride()
{
    static std::optional<BuildOverride> replaced;
    return replaced;
}

std::optional<QString> infoString(const QString& key)
{
    const QVariant value = Bundle::mainBundle().objectForInfoDictionaryKey(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<QString> BundleVersion::build()
{
    if (buildOverride())
        return buildOverride()->build;
    return infoString(QStringLiteral("CFBundleVersion"));
}

QString BundleVersion::shortVersion()
{
    return infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QString());
}

void BundleVersion::storeBuildUnderKey(const QString& key)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (const auto current = build())
        defaults.setString(key, *current);
    else
        defaults.removeObjectForKey(key);
}

void BundleVersion::setBuildForTesting(std::optional<QString> build)
{
    buildOverride() = BuildOverride{std::move(build)};
}

void BundleVersion::resetBuildForTesting()
{
    buildOverride().reset();
}

#pragma once

#include <QString>

#include <optional>

// The running build as the bundle's information values name it: the build number
// ("CFBundleVersion") that the review decision and the news page compare with what they
// stored, and the version shown to users ("CFBundleShortVersionString").
class BundleVersion {
public:
    // The build number as a string; none when the bundle has none.
    static std::optional<QString> build();
    // The user-facing version; empty when the bundle has none.
    static QString shortVersion();
    // Stores the build number under key in the standard user defaults, or removes the key
    // when the bundle has none, so a later comparison sees the build as it was.
    static void storeBuildUnderKey(const QString& key);

    // Tests: the build number the bundle is taken to carry (none: no entry) until reset.
    static void setBuildForTesting(std::optional<QString> build);
    static void resetBuildForTesting();
};

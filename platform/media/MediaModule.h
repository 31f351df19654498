#pragma once

#include <QStringList>

class MediaEngine;

// Opens the media engine's module (platform/media/qt) on first use. Its file is looked
// for next to the executable, then where the build made it (for programs run from
// other folders, such as the tests); no outside input names it.
class MediaModule {
public:
    // The engine, loaded on the first call; nullptr, logged, when no module file loads.
    // Main thread only.
    static MediaEngine* engine();
    // The engine of the first of these module files that loads; nullptr, each failure
    // logged, when none does.
    static MediaEngine* load(const QStringList& candidates);
    static QStringList candidates();
};

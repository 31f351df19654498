#pragma once

#include <QStringList>

class MediaEngine;

// Opens the media engine's module (platform/media/qt) on first use, through ModuleLoader.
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

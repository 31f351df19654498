#pragma once

#include <QStringList>

class NetworkEngine;

// Opens the network engine's module (platform/system/qt) on first use, through ModuleLoader.
class NetworkModule {
public:
    // The engine, loaded on the first call; nullptr, logged, when no module file loads.
    // Main thread only.
    static NetworkEngine* engine();
    // The engine of the first of these module files that loads; nullptr, each failure
    // logged, when none does.
    static NetworkEngine* load(const QStringList& candidates);
    static QStringList candidates();
};

#pragma once

#include <QString>
#include <QStringList>

// Which address schemes the desktop hands to a program: a scheme counts when an
// "x-scheme-handler/<scheme>" association names one in the freedesktop.org lists
// (mimeapps.list in the configuration and data folders, the applications' mimeinfo.cache).
// Nothing is run: the lists are only read.
class DesktopSchemeHandlers {
public:
    static bool hasHandlerForScheme(const QString& scheme);
    // The lists read, most important first.
    static QStringList associationFiles();
};

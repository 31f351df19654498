#pragma once

#include "platform/services/AdFormat.h"

#include <QString>

class QPainter;
class QRectF;
class QSizeF;

// What the ads stand-in shows in place of an ad: a plainly marked test placeholder in the
// user's language. A full-screen ad keeps its own dark look; a banner, part of the screen it
// lies in, follows the light or dark style.
class TestAdArtwork {
public:
    static QString formatName(AdFormat format);
    static void drawBanner(QPainter& painter, const QRectF& rect);
    // The full-screen ad's picture, below the close button's band at the top.
    static void drawFullScreen(QPainter& painter, const QRectF& rect, AdFormat format, const QString& adUnitID);

private:
    // The yellow "Test Ad" mark: its size for a text of pixelSize, and the mark drawn in a rectangle.
    static QSizeF badgeSize(const QPainter& painter, int pixelSize);
    static void drawBadge(QPainter& painter, const QRectF& badge, int pixelSize);
};

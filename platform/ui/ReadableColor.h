#pragma once

#include <QColor>

// Colours a user chose (or a file brought) are kept as they are and fill areas as they are;
// drawn as text they may all but vanish (a pale yellow on white). What is drawn as text
// goes through here. Contrast is WCAG 2's, of opaque colours.
class ReadableColor {
public:
    // What text needs against what is behind it.
    static constexpr double kTextContrast = 4.5;

    static double contrastRatio(const QColor& a, const QColor& b);
    // The colour itself when it reads on the background; otherwise the same hue and
    // saturation, darker on a light background and lighter on a dark one, moved just as far
    // as text needs.
    static QColor textColor(const QColor& color, const QColor& background);
    // Black or white, whichever reads better on a fill.
    static QColor textOn(const QColor& fill);
};

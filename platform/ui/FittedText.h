#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// A text fitted to a width as labels and button titles are: drawn smaller, down to a share
// of the font's size, and only then elided with "…", never cut off unmarked.
struct FittedText {
    QFont font;
    QString text;

    // Measured on the screen's resolution; a font sized in pixels stays in pixels.
    static FittedText fit(QFont font, const QString& text, double width, double minimumScale);
    // The text broken into lines at its spaces, as many lines as the box holds; a word
    // wider than the box, and the last line when more text follows, end in "…".
    static QString wrapped(const QFont& font, const QString& text, QSizeF box);
};

#pragma once

#include <QFont>
#include <QString>

// A text fitted to a width as labels and button titles are: drawn smaller, down to a share
// of the font's size, and only then elided with "…", never cut off unmarked.
struct FittedText {
    QFont font;
    QString text;

    static FittedText fit(QFont font, const QString& text, double width, double minimumScale);
};

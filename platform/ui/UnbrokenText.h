#pragma once

#include <QString>
#include <QStringList>

class QFont;

// Texts shown wrapped that must not be broken inside a name: a program's name such as
// "xdg-email" or an address such as "https://korvane.app" read wrongly when a line ends
// at their hyphen or slash. Word joiners between their characters forbid those breaks;
// they take no room and are not drawn. For display only: a shared or copied text keeps
// its plain characters.
class UnbrokenText {
public:
    // The text with no line break allowed inside it.
    static QString whole(const QString& text);
    // The text with each web or mail address in it kept whole; the rest still wraps.
    static QString addressesKeptWhole(const QString& text);
    // The lines a word-wrapped text breaks into at a width, as a label breaks it, with the
    // joiners taken out: what a reader sees on each line.
    static QStringList wrappedLines(const QString& text, const QFont& font, double width);
};

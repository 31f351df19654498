#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// What a widget shows, as the walk reads it: a text in a font, or an icon (no text), in an
// area of the widget (its own coordinates) where it is painted and where it must fit.
struct ShownMark {
    QString text = {};
    QFont font = {};
    // Where the text or icon is painted; its pixels decide the contrast.
    QRect area = {};
    // The size the text needs and the room it has; an empty need is not checked for fit.
    QSize needed = {};
    QRect room = {};
    // Texts the user or a file gave (names, notes): no interface language to check.
    bool userData = false;
    // Painted on a colour the user chose (a chart's slice), not on a surface of the look.
    bool onChosenColour = false;
};

// One fault the walk found on a screen.
struct ScreenFault {
    // "fits", "contrast", "look", "language", "reach" or "way back".
    QString check;
    QString widget;
    QString detail;
};

// Walks every visible, uncovered widget of a window that shows a text or an icon, and
// checks what the user sees of it on the window's screen image (not a re-render):
// - fits: the text fits its room, measured with the widget's own font metrics, unless it
//   is elided with "…" (by design);
// - contrast: the text, or icon, against the colour actually behind it, read from the
//   pixels of its area, reaches 4.5:1 (3:1 for icons and large text), as WCAG 2 asks (a text
//   of colour emoji alone is a picture, not measured);
// - look: when a look is expected, what is behind each text is that look's (not a light
//   patch left in a dark look, nor the reverse);
// - language: in Japanese no interface text has English words (the allowed texts, such as
//   proper names, font names and user data, excepted);
// - reach: every control (button, field, picker, list row) lies inside the window, or inside
//   a scroll area that can bring it under a viewport inside the window; nothing a parent cuts
//   off.
// It knows labels, buttons and line edits; readers added for an application's own views
// tell it what those show.
class ScreenWalk {
public:
    // Every text or icon a widget shows; a widget that draws several texts itself has a mark
    // for each.
    using Marks = std::vector<ShownMark>;
    using Reader = std::function<Marks(QWidget&)>;

    // Asked before the built-in readers; answers no mark for widgets it does not know.
    void addReader(Reader reader);
    // Latin words that may stand in a Japanese interface (proper names, font names, user data).
    void allowLatin(const QStringList& texts);
    // Also checks that what is behind each text is a surface of that look (dark or light).
    void expectLook(bool dark) { darkLook_ = dark; }

    // Paints the window and checks every widget in it.
    std::vector<ScreenFault> walk(QWidget& window, bool japanese) const;
    // A visible, uncovered navigation bar with a back button or a left button.
    static bool hasWayBack(QWidget& window);

    // The contrast between the most common colour of the area and the colour that stands
    // out most from it (a glyph's core, an icon's stroke); 1 for an area of one colour.
    static double contrastInArea(const QImage& image, const QRect& area);
    // The colour most of the area has.
    static QColor backgroundInArea(const QImage& image, const QRect& area);
    // The mark of a label, button or line edit, or none.
    static std::optional<ShownMark> standardMark(QWidget& widget);
    static QString describe(const QWidget& widget);

private:
    Marks marksOf(QWidget& widget) const;
    void check(QWidget& widget, const ShownMark& mark, const QImage& image, QWidget& window, bool japanese,
               std::vector<ScreenFault>& faults) const;
    void checkLanguage(const QWidget& widget, const ShownMark& mark, std::vector<ScreenFault>& faults) const;

    std::vector<Reader> readers_;
    QStringList allowedLatin_;
    std::optional<bool> darkLook_;
};

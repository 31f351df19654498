#pragma once

#include <QColor>

// The platform's semantic colours, each with a light and a dark value. Which one is
// returned follows the interface style (the application's theme setting); an unspecified
// style follows the desktop: dark when its palette's window colour is darker than its text
// (Qt 6.4 offers no colour-scheme query; ApplicationPalette keeps the desktop's palette while
// a theme's is on the application).
// The colours drawn as text (secondary label, red, blue, the tint and links) read at 4.5:1 or
// more on the plain and the grouped backgrounds of their appearance; in light that takes
// darker shades of the same hues than a phone's usual palette.
class SystemColor {
public:
    enum class InterfaceStyle { Unspecified, Light, Dark };

    static InterfaceStyle interfaceStyle();
    static void setInterfaceStyle(InterfaceStyle style);
    static bool isDark();
    // Grows by one whenever the colours may have changed (a new style, a new desktop
    // palette), so a view that styled its parts with the colours of an earlier appearance
    // knows to style them again.
    static quint64 appearanceGeneration();
    static void desktopAppearanceChanged();

    static QColor label();
    static QColor secondaryLabel();
    static QColor tertiaryLabel();
    static QColor placeholderText();
    static QColor separator();
    static QColor systemBackground();
    static QColor secondarySystemBackground();
    static QColor tertiarySystemBackground();
    static QColor systemGroupedBackground();
    static QColor systemFill();
    static QColor tint();
    static QColor link();
    static QColor systemRed();
    static QColor systemOrange();
    static QColor systemYellow();
    static QColor systemGreen();
    static QColor systemTeal();
    static QColor systemBlue();
    static QColor systemIndigo();
    static QColor systemPurple();
    static QColor systemPink();
    static QColor systemGray();
    static QColor systemGray2();
    static QColor systemGray3();
    static QColor systemGray4();
    static QColor systemGray5();
    static QColor systemGray6();

private:
    static QColor pick(QColor light, QColor dark);
};

/*
 * Swaps the palette of the whole application between the desktop's own and one built from the
 * system colours. The saved desktop palette is the shared state: it is filled on the way into a
 * themed style, emptied on the way back, and while it is empty the application's current palette
 * counts as the desktop's. The colours are read from SystemColor and not from the style passed in,
 * so SystemColor must already be on the new style when follow is called.
 */
#include "platform/ui/ApplicationPalette.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <optional>

namespace {
// The palette the application had before it put on its own: the desktop's (or one a
// program set itself), given back whole when the style is unspecified again.
std::optional<QPalette> desktopPalette;

// Fusion paints every part from the palette; a desktop style may not.
void usePaletteStyle()
{
    const QString fusion = QStringLiteral("Fusion");
    if (QApplication::style()->name().compare(fusion, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(fusion));
}
}

void ApplicationPalette::follow(SystemColor::InterfaceStyle style)
{
    // Palette and style belong to QApplication; without one nothing is saved or changed.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (style == SystemColor::InterfaceStyle::Unspecified) {
        if (desktopPalette) {
            // Copied out first, because reset destroys the stored palette.
            const QPalette desktop = *desktopPalette;
            desktopPalette.reset();
            QApplication::setPalette(desktop);
        }
        return;
    }
    // Saved on the first themed style only: going from light to dark must not store the light
    // theme as the desktop's palette.
    if (!desktopPalette)
        desktopPalette = QApplication::palette();
    usePaletteStyle();
    QApplication::setPalette(themed());
}

QPalette ApplicationPalette::desktop()
{
    return desktopPalette ? *desktopPalette : QGuiApplication::palette();
}

QPalette ApplicationPalette::themed()
{
    const QColor background = SystemColor::systemBackground();
    const QColor surface = SystemColor::secondarySystemBackground();
    const QColor label = SystemColor::label();
    // This constructor derives the roles not set below, such as the bevel shades, from the button
    // and window colours.
    QPalette palette(surface, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, label);
    palette.setColor(QPalette::Base, SystemColor::tertiarySystemBackground());
    palette.setColor(QPalette::AlternateBase, surface);
    palette.setColor(QPalette::Text, label);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, label);
    palette.setColor(QPalette::BrightText, SystemColor::systemRed());
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, label);
    palette.setColor(QPalette::Highlight, SystemColor::tint());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, SystemColor::link());
    palette.setColor(QPalette::LinkVisited, SystemColor::systemPurple());
    palette.setColor(QPalette::PlaceholderText, SystemColor::secondaryLabel());
    // setColor without a group writes the disabled group too, so the grey has to come after the
    // calls above.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, SystemColor::systemGray());
    return palette;
}

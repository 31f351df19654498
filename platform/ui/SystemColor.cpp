/*
 * Chooses between the light and dark value of each named colour at the moment it is asked for. An
 * explicit interface style decides first; otherwise the desktop palette does. The returned QColor
 * is a plain value that does not follow later changes, so views compare the generation counter
 * with the one they last styled for and fetch their colours again when it differs.
 */
#include "platform/ui/SystemColor.h"

#include "platform/ui/ApplicationPalette.h"

#include <QGuiApplication>
#include <QPalette>
#include <QThread>

#include <atomic>

namespace {
// Atomic, so the style and the counter can be read from other threads. A thread other than the
// main one follows an explicit style, but gets light colours while it is Unspecified.
std::atomic<SystemColor::InterfaceStyle> style{SystemColor::InterfaceStyle::Unspecified};
std::atomic<quint64> generation{0};

// The desktop's palette, also while a theme's palette is on the application. It is read on
// the main thread only; elsewhere, and before there is an application, the desktop counts as light.
bool desktopIsDark()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return false;
    const QPalette palette = ApplicationPalette::desktop();
    // A window lightness of 30 under text of 230 means dark; equal values count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// Channels run from 0 to 255, but alpha from 0 to 1.
QColor rgba(int r, int g, int b, double a = 1.0)
{
    return QColor::fromRgbF(r / 255.0f, g / 255.0f, b / 255.0f, float(a));
}
}

SystemColor::InterfaceStyle SystemColor::interfaceStyle()
{
    return style.load();
}

void SystemColor::setInterfaceStyle(InterfaceStyle newStyle)
{
    // The exchange returns the old style in the same step, so setting the current style again does
    // not make views restyle, and two threads setting the same new style count once.
    if (style.exchange(newStyle) != newStyle)
        ++generation;
}

bool SystemColor::isDark()
{
    switch (style.load()) {
    case InterfaceStyle::Dark: return true;
    case InterfaceStyle::Light: return false;
    case InterfaceStyle::Unspecified: break;
    }
    return desktopIsDark();
}

quint64 SystemColor::appearanceGeneration()
{
    return generation.load();
}

void SystemColor::desktopAppearanceChanged()
{
    // Counts under an explicit style too, where the colours stay the same and a view merely styles
    // itself again.
    ++generation;
}

QColor SystemColor::pick(QColor light, QColor dark)
{
    return isDark() ? dark : light;
}

QColor SystemColor::label()
{
    return pick(rgba(0, 0, 0), rgba(255, 255, 255));
}
QColor SystemColor::secondaryLabel()
{
    // In light, alpha 0.75 over white blends to about (109, 109, 114), roughly 5:1. An alpha of
    // 0.6 would give about 138 per channel and fall below 4.5:1.
    return pick(rgba(60, 60, 67, 0.75), rgba(235, 235, 245, 0.6));
}
QColor SystemColor::tertiaryLabel()
{
    return pick(rgba(60, 60, 67, 0.3), rgba(235, 235, 245, 0.3));
}
// Has the same values as tertiaryLabel() but its own copy, so a change to one must be repeated to
// keep them alike.
QColor SystemColor::placeholderText()
{
    return pick(rgba(60, 60, 67, 0.3), rgba(235, 235, 245, 0.3));
}
QColor SystemColor::separator()
{
    return pick(rgba(60, 60, 67, 0.29), rgba(84, 84, 88, 0.6));
}
QColor SystemColor::systemBackground()
{
    return pick(rgba(255, 255, 255), rgba(0, 0, 0));
}
QColor SystemColor::secondarySystemBackground()
{
    return pick(rgba(242, 242, 247), rgba(28, 28, 30));
}
QColor SystemColor::tertiarySystemBackground()
{
    return pick(rgba(255, 255, 255), rgba(44, 44, 46));
}
QColor SystemColor::systemGroupedBackground()
{
    // Equals secondarySystemBackground() in light but systemBackground() in dark.
    return pick(rgba(242, 242, 247), rgba(0, 0, 0));
}
QColor SystemColor::systemFill()
{
    return pick(rgba(120, 120, 128, 0.2), rgba(120, 120, 128, 0.36));
}
QColor SystemColor::tint()
{
    // Follows any change to systemBlue(), whereas link() holds its own values.
    return systemBlue();
}
QColor SystemColor::link()
{
    return pick(rgba(0, 103, 214), rgba(9, 132, 255));
}
QColor SystemColor::systemRed()
{
    return pick(rgba(214, 11, 0), rgba(255, 69, 58));
}
QColor SystemColor::systemOrange()
{
    return pick(rgba(255, 149, 0), rgba(255, 159, 10));
}
QColor SystemColor::systemYellow()
{
    return pick(rgba(255, 204, 0), rgba(255, 214, 10));
}
QColor SystemColor::systemGreen()
{
    return pick(rgba(52, 199, 89), rgba(48, 209, 88));
}
QColor SystemColor::systemTeal()
{
    return pick(rgba(48, 176, 199), rgba(64, 200, 224));
}
QColor SystemColor::systemBlue()
{
    return pick(rgba(0, 103, 214), rgba(10, 132, 255));
}
QColor SystemColor::systemIndigo()
{
    return pick(rgba(88, 86, 214), rgba(94, 92, 230));
}
QColor SystemColor::systemPurple()
{
    return pick(rgba(175, 82, 222), rgba(191, 90, 242));
}
QColor SystemColor::systemPink()
{
    return pick(rgba(255, 45, 85), rgba(255, 55, 95));
}
QColor SystemColor::systemGray()
{
    return pick(rgba(142, 142, 147), rgba(142, 142, 147));
}
// From here to systemGray6() the greys move towards the background: the red channel rises from 174
// to 242 in light and falls from 99 to 28 in dark.
QColor SystemColor::systemGray2()
{
    return pick(rgba(174, 174, 178), rgba(99, 99, 102));
}
QColor SystemColor::systemGray3()
{
    return pick(rgba(199, 199, 204), rgba(72, 72, 74));
}
QColor SystemColor::systemGray4()
{
    return pick(rgba(209, 209, 214), rgba(58, 58, 60));
}
QColor SystemColor::systemGray5()
{
    return pick(rgba(229, 229, 234), rgba(44, 44, 46));
}
QColor SystemColor::systemGray6()
{
    return pick(rgba(242, 242, 247), rgba(28, 28, 30));
}

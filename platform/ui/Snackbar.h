#pragma once

#include <QString>

#include <functional>

// A one-line message at the bottom of the window that goes away by itself, with an
// optional action button. A new message replaces the one on screen. Recorded by the
// Presenter.
class Snackbar {
public:
    static constexpr double kDefaultDuration = 3.0;

    static void show(const QString& text, double duration = kDefaultDuration);
    static void show(const QString& text, const QString& actionTitle, std::function<void()> action,
                     double duration = kDefaultDuration);
    static void dismiss();

    static bool isVisible();
    static QString text();
    // Taps the action button as a user would; false when none is shown.
    static bool tapAction();
};

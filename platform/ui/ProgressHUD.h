#pragma once

#include "platform/ui/Presenter.h"

#include <QString>

// The progress and status overlay: a spinner with or without a status text, and the
// success, error and info states, which go away by themselves after a reading time.
// Showing never blocks and never takes taps from the screen below. Every state shown is
// recorded by the Presenter.
class ProgressHUD {
public:
    static void show();
    static void showWithStatus(const QString& status);
    static void showSuccessWithStatus(const QString& status);
    static void showErrorWithStatus(const QString& status);
    static void showInfoWithStatus(const QString& status);
    static void dismiss();

    static bool isVisible();
    static Presenter::HUDState state();
    static QString status();
    // Seconds a status stays up: longer texts stay longer, from 1.5 to 5 seconds.
    static double displayDuration(const QString& status);

    static bool isHapticsEnabled();
    static void setHapticsEnabled(bool enabled);

private:
    static void showState(Presenter::HUDState state, const QString& status, bool dismissesItself);
};

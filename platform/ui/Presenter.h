#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QString>

#include <cstddef>
#include <vector>

class AlertController;

// Records what is shown to the user: presented screens (alerts among them), progress
// overlay states and snackbars. Nothing here waits: a test finds what is on screen
// and acts on it as a user would (an alert's button by its title).
class Presenter {
public:
    enum class HUDState { Spinner, Status, Success, Error, Info, Dismissed };
    struct HUDRecord {
        HUDState state;
        QString status;
    };

    static Presenter& shared();

    void didPresent(ViewController* controller);
    void didDismiss(ViewController* controller);
    // Presented screens still on screen, oldest first.
    std::vector<ViewController*> presentedViewControllers() const;
    std::vector<AlertController*> visibleAlerts() const;
    // The alert shown last that is still on screen, or nullptr.
    AlertController* topAlert() const;
    // The screen of type T shown last that is still on screen (a sheet, a panel), or nullptr.
    template <class T>
    T* topPresented() const
    {
        const auto shown = presentedViewControllers();
        for (auto screen = shown.rbegin(); screen != shown.rend(); ++screen) {
            if (auto* match = dynamic_cast<T*>(*screen))
                return match;
        }
        return nullptr;
    }
    // Each record keeps the latest this many: a window open for days shows a status on
    // every save and every file received.
    static constexpr std::size_t kHistoryLength = 64;

    // The alerts presented since the last clear, in order (even when gone, by title).
    const std::vector<QString>& alertTitles() const { return alertTitles_; }

    void recordHUD(HUDState state, const QString& status);
    const std::vector<HUDRecord>& hudHistory() const { return hud_; }
    void recordSnackbar(const QString& text);
    const std::vector<QString>& snackbarHistory() const { return snackbars_; }

    void clearHistory();

private:
    Presenter() = default;
    std::vector<QPointer<ViewController>> presented_;
    std::vector<QString> alertTitles_;
    std::vector<HUDRecord> hud_;
    std::vector<QString> snackbars_;
};

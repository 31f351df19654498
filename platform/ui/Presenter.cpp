/*
 * Keeps a process-wide log of what the interface showed: weak pointers to the presented screens,
 * and bounded lists of alert titles, overlay states and snackbar texts. Screens enter through
 * didPresent and leave through didDismiss, or drop out of the answers once they are destroyed. The
 * alert queries build on presentedViewControllers or topPresented, so they see the same filtered
 * list.
 */
#include "platform/ui/Presenter.h"

#include "platform/ui/AlertController.h"

#include <algorithm>

namespace {

template <class Record>
void keepLatest(std::vector<Record>& history, Record record)
{
    // With 64 entries stored, all but the latest 63 go, so the push below brings the list back to
    // 64.
    if (history.size() >= Presenter::kHistoryLength)
        history.erase(history.begin(), history.end() - (Presenter::kHistoryLength - 1));
    history.push_back(std::move(record));
}

} // namespace

Presenter& Presenter::shared()
{
    static Presenter presenter;
    return presenter;
}

void Presenter::didPresent(ViewController* controller)
{
    presented_.emplace_back(controller);
    if (auto* alert = dynamic_cast<AlertController*>(controller))
        keepLatest(alertTitles_, alert->title());
}

void Presenter::didDismiss(ViewController* controller)
{
    // Pointers gone null are swept out here too, or screens destroyed without a dismissal would
    // pile up.
    std::erase_if(presented_, [controller](const auto& shown) { return shown.isNull() || shown == controller; });
}

std::vector<ViewController*> Presenter::presentedViewControllers() const
{
    std::vector<ViewController*> live;
    for (const auto& shown : presented_) {
        if (shown)
            live.push_back(shown.data());
    }
    return live;
}

std::vector<AlertController*> Presenter::visibleAlerts() const
{
    std::vector<AlertController*> alerts;
    for (ViewController* shown : presentedViewControllers()) {
        if (auto* alert = dynamic_cast<AlertController*>(shown))
            alerts.push_back(alert);
    }
    return alerts;
}

AlertController* Presenter::topAlert() const
{
    return topPresented<AlertController>();
}

void Presenter::recordHUD(HUDState state, const QString& status)
{
    keepLatest(hud_, HUDRecord{state, status});
}

void Presenter::recordSnackbar(const QString& text)
{
    keepLatest(snackbars_, text);
}

void Presenter::clearHistory()
{
    // presented_ stays as it is: forgetting the history takes no screen off the display.
    alertTitles_.clear();
    hud_.clear();
    snackbars_.clear();
}

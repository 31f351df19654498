#include "Korvane/shell/KVNOverlayMessages.h"

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Snackbar.h"

void KVNOverlayMessages::showNotice(const QString& text)
{
    Snackbar::show(text);
}

void KVNOverlayMessages::showError(const QString& text)
{
    // Errors that come together (why the file refused a save, then what was not saved)
    // are read together: a second one joins the one still shown instead of hiding it.
    const QString shown = ProgressHUD::isVisible() && ProgressHUD::state() == Presenter::HUDState::Error
        ? ProgressHUD::status()
        : QString();
    if (shown.contains(text))
        return;
    ProgressHUD::showErrorWithStatus(shown.isEmpty() ? text : shown + QStringLiteral("\n\n") + text);
}

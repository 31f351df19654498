#include "Korvane/shell/KVNOverlayMessages.h"

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Snackbar.h"

void KVNOverlayMessages::showNotice(const QString& text)
{
    Snackbar::show(text);
}

void KVNOverlayMessages::showError(const QString& text)
{
    ProgressHUD::showErrorWithStatus(text);
}

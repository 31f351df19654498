#pragma once

#include "Korvane/data/util/KVNUserMessages.h"

// The data layer's messages as the window's overlays show them: a notice as a snackbar,
// an error in the progress overlay's error state (joining an error still shown).
// Installed by the application at start.
class KVNOverlayMessages : public KVNUserMessages {
public:
    void showNotice(const QString& text) override;
    void showError(const QString& text) override;
};

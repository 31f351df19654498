#include "Korvane/editing/PaddingLabel.h"

// Qt draws a label's text inside its contents margins and counts them in its size hint,
// which is what the padding asks for.
PaddingLabel::PaddingLabel(QWidget* parent) : QLabel(parent)
{
    setPadding(kDefaultPadding);
}

void PaddingLabel::setPadding(const QMargins& padding)
{
    setContentsMargins(padding);
    updateGeometry();
    update();
}

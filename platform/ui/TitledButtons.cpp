/*
 * Looks buttons up by their exact current text in the order added, so the first of two equal
 * titles is found. The list holds plain pointers, so the buttons must outlive its use.
 */
#include "platform/ui/TitledButtons.h"

#include <QPushButton>

QPushButton* TitledButtons::withTitle(const QString& title) const
{
    for (QPushButton* button : buttons_) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

bool TitledButtons::tap(const QString& title) const
{
    QPushButton* button = withTitle(title);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

void TitledButtons::setEnabled(bool enabled) const
{
    for (QPushButton* button : buttons_)
        button->setEnabled(enabled);
}

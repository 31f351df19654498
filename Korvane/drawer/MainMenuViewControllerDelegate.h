#pragma once

#include <QString>

// Hears the main menu's choices by the chosen entry's identifier.
class MainMenuViewControllerDelegate {
public:
    virtual ~MainMenuViewControllerDelegate() = default;
    virtual void didSelectRowWithCellIdentifier(const QString& identifier) = 0;
};

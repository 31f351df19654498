#pragma once

#include "platform/ui/ViewController.h"

class QCheckBox;

// The system settings page of the application, as far as a desktop stands in for it:
// the user allows notifications and calendar access again (or withdraws them). Opening
// the settings address (URLOpener::openSettingsURL) presents it over the top screen once
// installSettingsURLHandler has run; Presenter records it like any presented screen.
class AppSettingsPanel : public ViewController {
    Q_OBJECT
public:
    AppSettingsPanel();

    // Makes the settings address open this panel; every other address goes where it went.
    static void installSettingsURLHandler();
    // Presents the panel over the key window's top screen; false without a window.
    static bool presentOverTopScreen();

    QCheckBox* notificationsSwitch() const { return notifications_; }
    QCheckBox* calendarSwitch() const { return calendar_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QCheckBox* addSwitch(const QString& text);
    QCheckBox* notifications_ = nullptr;
    QCheckBox* calendar_ = nullptr;
};

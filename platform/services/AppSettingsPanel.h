#pragma once

#include "platform/ui/TableViewController.h"

#include <functional>

class Switch;

// The system settings page of the application, as far as a desktop stands in for it:
// the user allows notifications and calendar access again (or withdraws them). Opening
// the settings address (URLOpener::openSettingsURL) presents it over the top screen once
// installSettingsURLHandler has run, in a navigation stack whose bar closes it with Done;
// Presenter records it like any presented screen. Its rows look like the application's
// own settings: a title and a switch that acts the moment it flips.
class AppSettingsPanel : public TableViewController {
    Q_OBJECT
public:
    AppSettingsPanel();

    // Makes the settings address open this panel; every other address goes where it went.
    static void installSettingsURLHandler();
    // Presents the panel over the key window's top screen; false without a window.
    static bool presentOverTopScreen();

    Switch* notificationsSwitch() const { return notifications_; }
    Switch* calendarSwitch() const { return calendar_; }

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    Switch* makeSwitch(const std::function<void(bool)>& apply);
    void showGrantedAccess();

    Switch* notifications_ = nullptr;
    Switch* calendar_ = nullptr;
};

/*
 * Shows two permissions as table rows whose switches write straight to the notification center and
 * the event store. loadView builds the switches and registers one cell factory per row identifier;
 * the data source methods look rows up in the same list, so identifiers and factories match. Each
 * appearance reads the granted access back into the switches. The settings address reaches the
 * panel through a handler chained in front of the one already installed, which queues the
 * presentation on the main queue.
 */
#include "platform/services/AppSettingsPanel.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/eventstore/EventStore.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QLabel>
#include <QPointer>

#include <array>
#include <functional>

namespace {

// One row per permission, each its own reuse identifier: a row's cell carries its switch.
struct PermissionRow {
    QString identifier;
    PlatformText::Key title;
};

const std::array<PermissionRow, 2>& permissionRows()
{
    static const std::array<PermissionRow, 2> rows{{
        {QStringLiteral("AllowNotifications"), PlatformText::Key::AllowNotifications},
        {QStringLiteral("CalendarAccess"), PlatformText::Key::CalendarAccess},
    }};
    return rows;
}

// Provisional permission counts as allowed, so the switch stands on for it. Switching off and on
// again stores Authorized, not Provisional.
bool notificationsAllowed()
{
    const auto status = UserNotificationCenter::current().authorizationStatus();
    return status == NotificationAuthorizationStatus::Authorized
        || status == NotificationAuthorizationStatus::Provisional;
}

} // namespace

AppSettingsPanel::AppSettingsPanel() : TableViewController(TableView::Style::Grouped)
{
    setTitle(PlatformText::text(PlatformText::Key::Settings));
}

void AppSettingsPanel::installSettingsURLHandler()
{
    // setHandler hands back the handler it replaces, so an empty one goes in first to get hold of
    // the previous one, which the new handler then captures for all other addresses.
    URLOpener::Handler previous = URLOpener::shared().setHandler({});
    URLOpener::shared().setHandler([previous](const QUrl& url, URLOpener::Completion done) {
        if (url != URLOpener::openSettingsURL()) {
            if (previous)
                previous(url, std::move(done));
            else
                URLOpener::openOnDesktop(url, std::move(done));
            return;
        }
        // The panel is presented in a later turn of the main queue, so done(true) runs first and
        // tells only that the address was taken.
        DispatchQueue::main().async([] { presentOverTopScreen(); });
        done(true);
    });
}

bool AppSettingsPanel::presentOverTopScreen()
{
    Window* window = Window::keyWindow();
    if (!window || !window->rootViewController())
        return false;
    auto panel = std::make_unique<AppSettingsPanel>();
    // Taken before the move below: only the unique_ptr changes hands, the panel keeps its address,
    // so the Done button can go on using this reference.
    AppSettingsPanel& shown = *panel;
    shown.navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle(PlatformText::text(PlatformText::Key::Done), BarButtonItem::Style::Done,
                                 [&shown](BarButtonItem&) { shown.dismissViewControllerAnimated(true); }));
    window->rootViewController()->presentViewController(std::make_unique<NavigationController>(std::move(panel)),
                                                        true);
    return true;
}

Switch* AppSettingsPanel::makeSwitch(const std::function<void(bool)>& apply)
{
    // The switch belongs to the panel's view from the start, and stays hidden so that it does not
    // show there before a cell takes it as its accessory.
    auto* control = new Switch(view());
    control->hide();
    connect(control, &Switch::toggled, this, apply);
    return control;
}

void AppSettingsPanel::loadView()
{
    // The base goes first, since makeSwitch needs view() and the registration needs tableView().
    TableViewController::loadView();
    notifications_ = makeSwitch([](bool on) {
        UserNotificationCenter::current().setAuthorizationStatus(on ? NotificationAuthorizationStatus::Authorized
                                                                    : NotificationAuthorizationStatus::Denied);
    });
    calendar_ = makeSwitch([](bool on) { EventStore::setFullAccessGranted(on); });
    // Same order as permissionRows(): index 0 is notifications, index 1 the calendar. A new row
    // needs its switch at the same index here.
    Switch* const controls[] = {notifications_, calendar_};
    for (std::size_t row = 0; row < permissionRows().size(); ++row) {
        const PermissionRow& permission = permissionRows()[row];
        QPointer<QWidget> control = controls[row];
        tableView()->registerCellForReuseIdentifier(permission.identifier, [permission, control] {
            auto cell = std::make_unique<TableViewCell>(TableViewCell::Style::Default, permission.identifier);
            cell->setAccessoryView(control);
            return cell;
        });
    }
}

// What the user allowed elsewhere since the panel was last shown.
void AppSettingsPanel::viewWillAppear(bool animated)
{
    showGrantedAccess();
    TableViewController::viewWillAppear(animated);
}

void AppSettingsPanel::showGrantedAccess()
{
    // Without the blockers setChecked would emit toggled and write the status back: with
    // Provisional, an unchecked switch turning on would store Authorized merely because the panel
    // appeared.
    const QSignalBlocker blockNotifications(notifications_);
    const QSignalBlocker blockCalendar(calendar_);
    notifications_->setChecked(notificationsAllowed());
    calendar_->setChecked(EventStore::authorizationStatus() == AuthorizationStatus::FullAccess);
}

int AppSettingsPanel::tableViewNumberOfRowsInSection(TableView&, int section)
{
    return section == 0 ? int(permissionRows().size()) : 0;
}

TableViewCell* AppSettingsPanel::tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // at() throws for a row outside the list; a negative row turns into a huge std::size_t and
    // throws as well.
    const PermissionRow& permission = permissionRows().at(std::size_t(indexPath.row));
    TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(permission.identifier);
    cell->textLabel()->setText(PlatformText::text(permission.title));
    return cell;
}

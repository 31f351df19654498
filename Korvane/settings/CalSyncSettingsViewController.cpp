/*
 * Shows the calendar sync settings as a table whose rows are named by string identifiers. One
 * identifier picks the cell factory, the content set in configureCell and the action on selection.
 * Switch changes go straight to the user defaults repository, while the target calendar is chosen
 * on a pushed screen and read again whenever the table reloads. Authorization, un-sync and sync
 * answer through callbacks that hold the screen weakly, as the user may leave before they arrive.
 * A re-sync removes all synced events first and syncs anew only if that succeeded.
 */
#include "Korvane/settings/CalSyncSettingsViewController.h"

#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/settings/CalendarFileCell.h"
#include "Korvane/settings/SelectCalendarViewController.h"
#include "Korvane/settings/SettingsSegues.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/eventstore/EventStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableViewCell.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <mutex>

namespace {

// The table's layout, one inner list for each section in display order. An identifier added here
// also needs a cell registered in loadView and, where it has content, a branch in configureCell.
const QList<QStringList>& rows()
{
    static const QList<QStringList> sections = {
        {QStringLiteral("iOSCalSyncCalName"), CalSyncSettingsViewController::kCalendarFileRow,
         QStringLiteral("iOSCalSyncMemo"), QStringLiteral("iOSCalSyncUseAlarm"), QStringLiteral("iOSCalSyncAsAllDay")},
        {QStringLiteral("iOSCalSyncReSync")},
        {QStringLiteral("GoogleCalSync")},
    };
    return sections;
}

QString localized(const QString& key)
{
    return ViewControllerConveniences::localized(key.toUtf8().constData());
}

// The target calendar counts only with both its name and its identifier.
bool hasTargetCalendar(const UserDefaultsRepository& settings)
{
    return settings.calSyncCalendarName() && settings.calSyncCalendarID();
}

// An error without a text is shown with an empty status.
void showError(const std::optional<QString>& error)
{
    ProgressHUD::showErrorWithStatus(error.value_or(QString()));
}

} // namespace

CalSyncSettingsViewController::CalSyncSettingsViewController()
    : TableViewController(TableView::Style::Grouped), userDefaults_(UserDefaultsRepository::shared())
{
}

void CalSyncSettingsViewController::registerScene()
{
    // Registration happens once per process, however often this is called. The calendar list's own
    // scene is registered first, as the segue below leads to it.
    static std::once_flag once;
    std::call_once(once, [] {
        SelectCalendarViewController::registerScene();
        Storyboard& board = Storyboard::storyboardWithName(QStringLiteral("Main"));
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<CalSyncSettingsViewController>(); });
        board.registerSegue(KVNSeguePushSelectCalendar, SelectCalendarViewController::kSceneIdentifier,
                            Storyboard::SegueKind::Push);
    });
}

// Gives the position of a row from the layout, so callers need no fixed indexes: "iOSCalSyncMemo"
// is section 0, row 2, and "iOSCalSyncReSync" is section 1, row 0. An unknown identifier gives
// none.
std::optional<IndexPath> CalSyncSettingsViewController::indexPathForRowWithIdentifier(const QString& identifier)
{
    for (int section = 0; section < rows().size(); ++section) {
        const int row = int(rows()[section].indexOf(identifier));
        if (row >= 0)
            return IndexPath{section, row};
    }
    return std::nullopt;
}

// Creates a hidden switch that becomes the accessory view of its row's cell. Each toggle stores
// the value and saves at once, so a change does not depend on the screen being closed properly.
Switch* CalSyncSettingsViewController::makeSwitch(const std::function<void(bool)>& store)
{
    auto* box = new Switch(view());
    box->hide();
    // The store function is captured by copy, because the reference passed in ends with the call.
    connect(box, &Switch::toggled, this, [this, store](bool on) {
        store(on);
        userDefaults_.save();
    });
    return box;
}

void CalSyncSettingsViewController::loadView()
{
    // Has to run first, as the lines below already use the view and the table.
    TableViewController::loadView();
    TableView& table = *tableView();
    syncMemoToCalSwitch_ = makeSwitch([this](bool on) { userDefaults_.setSyncMemoToCal(on); });
    alarmSwitch_ = makeSwitch([this](bool on) { userDefaults_.setCalSyncUseAlarm(on); });
    syncAsAllDaySwitch_ = makeSwitch([this](bool on) { userDefaults_.setCalSyncAsAllDay(on); });
    syncButton_ = new QPushButton(view());
    syncButton_->hide();
    syncButton_->setFlat(true);
    connect(syncButton_, &QPushButton::clicked, this, [this] { confirmResync(); });
    const std::pair<QString, QWidget*> controls[] = {{QStringLiteral("iOSCalSyncMemo"), syncMemoToCalSwitch_},
                                                     {QStringLiteral("iOSCalSyncUseAlarm"), alarmSwitch_},
                                                     {QStringLiteral("iOSCalSyncAsAllDay"), syncAsAllDaySwitch_},
                                                     {QStringLiteral("iOSCalSyncReSync"), syncButton_}};
    for (const auto& [identifier, control] : controls) {
        // The control is created once, outside the factory, and belongs to the view at first. A
        // QPointer turns null if the control is destroyed, where a plain pointer captured in the
        // factory would dangle.
        QPointer<QWidget> owned = control;
        table.registerCellForReuseIdentifier(identifier, [identifier, owned] {
            auto cell = std::make_unique<TableViewCell>(TableViewCell::Style::Default, identifier);
            cell->setAccessoryView(owned);
            return cell;
        });
    }
    // These two rows use the Value1 style; the calendar name row needs its detail label for the
    // name of the target calendar.
    for (const QString& identifier : {QStringLiteral("iOSCalSyncCalName"), QStringLiteral("GoogleCalSync")})
        table.registerCellForReuseIdentifier(identifier, [identifier] {
            return std::make_unique<TableViewCell>(TableViewCell::Style::Value1, identifier);
        });
    table.registerCellForReuseIdentifier(kCalendarFileRow, [this] {
        auto cell = std::make_unique<CalendarFileCell>(kCalendarFileRow);
        connect(cell->showInFolderButton(), &QPushButton::clicked, this, [this] { showCalendarFolder(); });
        connect(cell->copyPathButton(), &QPushButton::clicked, this, [this] { copyCalendarFilePath(); });
        return cell;
    });
}

void CalSyncSettingsViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    setTitle(localized(QStringLiteral("iOSCalSync")));
}

void CalSyncSettingsViewController::viewWillAppear(bool animated)
{
    // The table is reloaded on each appearance because the target calendar may have changed on the
    // pushed calendar list. Access is checked here as well, so a refusal is reported as soon as
    // the screen opens and not only when a row is tapped.
    TableViewController::viewWillAppear(animated);
    tableView()->reloadData();
    KVNCalSyncManager::sharedManager().getAuthorizationWithBlock(
        [screen = QPointer<CalSyncSettingsViewController>(this)](bool granted, std::optional<QString>) {
            if (screen && !granted)
                ViewControllerConveniences::showCalendarAccessError(*screen);
        });
}

void CalSyncSettingsViewController::viewWillDisappear(bool animated)
{
    TableViewController::viewWillDisappear(animated);
    userDefaults_.save();
}

int CalSyncSettingsViewController::numberOfSectionsInTableView(TableView&)
{
    return int(rows().size());
}

int CalSyncSettingsViewController::tableViewNumberOfRowsInSection(TableView&, int section)
{
    // A section outside the layout yields an empty list and so 0 rows.
    return int(rows().value(section).size());
}

TableViewCell* CalSyncSettingsViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath)
{
    const QString identifier = rows().value(indexPath.section).value(indexPath.row);
    TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    configureCell(*cell, identifier);
    cell->layoutIfNeeded();
    return cell;
}

// Fills a cell from the current settings each time it is shown. The switches and the button are
// members shared with the factories, so their state is set on the members and not looked up in the
// cell.
void CalSyncSettingsViewController::configureCell(TableViewCell& cell, const QString& identifier)
{
    // Without the blockers, setChecked would emit toggled, and merely displaying a row would write
    // its setting back and save. They last until the method returns.
    const QSignalBlocker memo(syncMemoToCalSwitch_), alarm(alarmSwitch_), allDay(syncAsAllDaySwitch_);
    // The two excluded rows get their texts below, one on the button and the other through
    // CalendarFileCell::configure. For the rest the identifier doubles as the localization key,
    // except for "GoogleCalSync", which takes "HowToSyncGoogleCal".
    if (identifier != QLatin1String("iOSCalSyncReSync") && identifier != kCalendarFileRow)
        cell.textLabel()->setText(localized(
            identifier == QLatin1String("GoogleCalSync") ? QStringLiteral("HowToSyncGoogleCal") : identifier));
    if (identifier == QLatin1String("iOSCalSyncMemo")) {
        syncMemoToCalSwitch_->setChecked(userDefaults_.syncMemoToCal());
    } else if (identifier == QLatin1String("iOSCalSyncUseAlarm")) {
        alarmSwitch_->setChecked(userDefaults_.calSyncUseAlarm());
    } else if (identifier == QLatin1String("iOSCalSyncAsAllDay")) {
        syncAsAllDaySwitch_->setChecked(userDefaults_.calSyncAsAllDay());
    } else if (identifier == QLatin1String("iOSCalSyncCalName")) {
        cell.detailTextLabel()->setText(hasTargetCalendar(userDefaults_) ? *userDefaults_.calSyncCalendarName()
                                                                         : localized(QStringLiteral("NotSync")));
        cell.setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    } else if (identifier == kCalendarFileRow) {
        // The cast holds only because loadView registers a CalendarFileCell under this identifier;
        // a change there must be matched here.
        auto& fileCell = static_cast<CalendarFileCell&>(cell);
        fileCell.configure(localized(QStringLiteral("CalendarFile")), calendarFilePath(),
                           localized(QStringLiteral("NoCalendarFile")));
        fileCell.showInFolderButton()->setText(localized(QStringLiteral("ShowCalendarFileInFolder")));
        fileCell.copyPathButton()->setText(localized(QStringLiteral("CopyCalendarFilePath")));
    } else if (identifier == QLatin1String("iOSCalSyncReSync")) {
        syncButton_->setText(localized(QStringLiteral("RedoSync")));
        // Without a target calendar there is nothing to sync to, so the confirmation cannot be
        // opened from the button.
        syncButton_->setEnabled(hasTargetCalendar(userDefaults_));
        syncButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 17px; border: none; }"
                                                  " QPushButton:disabled { color: %2; }")
                                       .arg(SystemColor::tint().name(), SystemColor::systemGray().name()));
    }
}

double CalSyncSettingsViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return rows().value(indexPath.section).value(indexPath.row) == kCalendarFileRow ? CalendarFileCell::kHeight : -1;
}

QString CalSyncSettingsViewController::calendarFilePath() const
{
    // This check also guards the dereference below. A calendar with a stored name but no
    // identifier gives an empty path, just like no calendar at all.
    if (!hasTargetCalendar(userDefaults_))
        return {};
    return EventStore::filePathOfCalendar(*userDefaults_.calSyncCalendarID());
}

void CalSyncSettingsViewController::showCalendarFolder()
{
    // The path is worked out again at the click, since the target may have been cleared after the
    // cell was filled; an empty path ends the action quietly.
    const QString path = calendarFilePath();
    if (path.isEmpty())
        return;
    // The folder is opened and not the file: for "/a/b/c.ics" the address is that of "/a/b".
    ViewControllerConveniences::openURL(*this, QUrl::fromLocalFile(QFileInfo(path).absolutePath()),
                                        {"CalendarFolderNotOpened", "CalendarFilePathCopied"});
}

void CalSyncSettingsViewController::copyCalendarFilePath()
{
    const QString path = calendarFilePath();
    if (path.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(path);
    ProgressHUD::showSuccessWithStatus(localized(QStringLiteral("CalendarFilePathCopied")));
}

// Only the calendar name and the web calendar help rows react to a selection. The others work
// through their own controls and are simply deselected.
void CalSyncSettingsViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const QString identifier = rows().value(indexPath.section).value(indexPath.row);
    if (identifier == QLatin1String("iOSCalSyncCalName"))
        showCalendarListIfAllowed();
    else if (identifier == QLatin1String("GoogleCalSync"))
        ViewControllerConveniences::openSupportArticle(
            *this,
            Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("KVNWebCalendarSyncArticleID")).toString());
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void CalSyncSettingsViewController::showCalendarListIfAllowed()
{
    // Authorization is requested again at the tap, because it may have changed since the screen
    // appeared. The calendar list opens only when it is granted.
    KVNCalSyncManager::sharedManager().getAuthorizationWithBlock(
        [screen = QPointer<CalSyncSettingsViewController>(this)](bool granted, std::optional<QString>) {
            if (!screen)
                return;
            if (granted)
                screen->performSegueWithIdentifier(KVNSeguePushSelectCalendar);
            else
                ViewControllerConveniences::showCalendarAccessError(*screen);
        });
}

// Asks before anything is removed; only the Execute action starts the re-sync, and Cancel does
// nothing.
void CalSyncSettingsViewController::confirmResync()
{
    auto alert = AlertController::alertControllerWithTitle(localized(QStringLiteral("RedoSyncConfirmTitle")), QString(),
                                                           AlertController::Style::Alert);
    alert->addAction(
        {localized(QStringLiteral("Execute")), AlertController::Action::Style::Default, [this] { resync(); }});
    alert->addAction({localized(QStringLiteral("Cancel")), AlertController::Action::Style::Cancel, [] {}});
    presentViewController(std::move(alert), true);
}

// The manager's queue runs the new sync after every removal of the un-sync.
void CalSyncSettingsViewController::resync()
{
    KVNCalSyncManager& manager = KVNCalSyncManager::sharedManager();
    // The weak pointer lets the work go on after the screen is closed: the callbacks use only the
    // manager and the static resyncEnded, never this.
    const QPointer<CalSyncSettingsViewController> screen(this);
    manager.unSyncAllEventsWithBlock([screen, &manager](std::optional<QString> error) {
        // A failed un-sync ends the run here, so no new events are added beside old ones that
        // could not be removed.
        if (error) {
            resyncEnded(screen, error);
            return;
        }
        manager.syncAllEventsWithBlock([screen](std::optional<QString> syncError) { resyncEnded(screen, syncError); });
    });
}

// A sync whose calendar has gone stops itself (the target is cleared) and tells the user
// so: its own error would be a second message about the same thing.
void CalSyncSettingsViewController::resyncEnded(const QPointer<CalSyncSettingsViewController>& screen,
                                                const std::optional<QString>& error)
{
    // Reloaded after success and failure alike: if the sync cleared the target, the name row must
    // change to "NotSync" and the button must be disabled.
    if (screen)
        screen->tableView()->reloadData();
    // Reads the shared repository and not the screen's member, as the screen may be gone by now.
    // An error is therefore still shown after the user has left, provided that a target calendar
    // remains.
    if (error && hasTargetCalendar(UserDefaultsRepository::shared()))
        showError(error);
}

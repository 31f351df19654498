/*
 * Builds the settings table from a fixed list of row identifiers and turns taps into segues,
 * sheets or system pages. An index path is first mapped to its identifier, and titles, detail
 * texts and actions are then chosen by that identifier, so positions matter only in the row list,
 * the headers and the footers. Values are not cached here: they are read from the shared stores
 * while a cell is configured, and a change is written to a store before the table is reloaded. The
 * scenes have to be registered before one is instantiated or a segue is performed.
 */
#include "Korvane/settings/SettingsViewController.h"

#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/editing/SelectValueViewController.h"
#include "Korvane/settings/AlarmSoundPreview.h"
#include "Korvane/settings/CalSyncSettingsViewController.h"
#include "Korvane/settings/SettingsSegues.h"
#include "Korvane/settings/ShiftFontSelectViewController.h"
#include "Korvane/settings/UserListViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/LocalNotificationManager.h"
#include "Korvane/shell/StyleManager.h"
#include "Korvane/shell/ThemeSwitcher.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SupportService.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableViewCell.h"
#include "platform/usernotifications/NotificationSettings.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QLabel>

#include <mutex>

namespace {

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// The byte array made by toUtf8 lives until the end of the whole expression, so the raw pointer is
// good for this call only and must not be kept in a variable.
QString localized(const QString& key)
{
    return ViewControllerConveniences::localized(key.toUtf8().constData());
}

// The table as its storyboard scene lays it out: sections of rows by reuse identifier.
const QList<QStringList>& rows()
{
    // The identifiers also serve as localisation keys for most titles and as the names compared in
    // detailText and performRowAction. Renaming one here means renaming it there too. A new
    // section also needs a header at the same index in kHeaders and shifts the section numbers
    // used for the footers.
    static const QList<QStringList> sections = {
        {QStringLiteral("weekStart"), QStringLiteral("countryOfHoliday"), QStringLiteral("shiftFontName"),
         QStringLiteral("textSize"), QStringLiteral("theme")},
        {QStringLiteral("ShiftAlarmSound"), QStringLiteral("NoteNotification")},
        {QStringLiteral("AppSettings")},
        {QStringLiteral("iOSCalSync"), QStringLiteral("UserList")},
        {QStringLiteral("SupportPage"), QStringLiteral("Contact")},
    };
    return sections;
}

// Matched to rows() by index alone: header 0 stands over the section that starts with weekStart,
// header 4 over SupportPage and Contact.
const QStringList kHeaders = {QStringLiteral("CalendarSettings"), QStringLiteral("NotificationAlarm"),
                              QStringLiteral("AppSettings"), QStringLiteral("AdditionalFunctions"),
                              QStringLiteral("Support")};

// Rows whose tap the scene itself turns into a segue.
const QHash<QString, QString>& rowSegues()
{
    // The font and text size rows share one segue because both values are chosen on the same
    // screen. The iOSCalSync row is not listed: its push is started by performRowAction.
    static const QHash<QString, QString> segues = {
        {QStringLiteral("weekStart"), ToSelectWeekStart},
        {QStringLiteral("countryOfHoliday"), ToSelectCountryOfHoliday},
        {QStringLiteral("shiftFontName"), KVNSegueModalShiftFontSelect},
        {QStringLiteral("textSize"), KVNSegueModalShiftFontSelect},
        {QStringLiteral("UserList"), KVNSegueModalUserList},
    };
    return segues;
}

QString textSizeKey(CalendarFontSize size)
{
    switch (size) {
    case CalendarFontSize::small: return QStringLiteral("Small");
    case CalendarFontSize::medium: return QStringLiteral("Medium");
    // Large leaves the switch for the last return, which also gives every path a result if the
    // value matches none of the cases.
    case CalendarFontSize::large: break;
    }
    return QStringLiteral("Large");
}

QString bundleText(const char* key)
{
    return Bundle::mainBundle().objectForInfoDictionaryKey(QLatin1String(key)).toString();
}

} // namespace

// The repository is held by reference, so this screen reads and writes the same shared object as
// the font screen does for the text size.
SettingsViewController::SettingsViewController()
    : KVNTableViewController(TableView::Style::Grouped), userDefaults_(UserDefaultsRepository::shared())
{
}

void SettingsViewController::registerScene()
{
    static std::once_flag once;
    // Runs once however often the method is called. Nothing called inside may come back to this
    // method, since entering call_once again on the flag being run would deadlock.
    std::call_once(once, [] {
        // The destination screens register their own scenes first, so the segues below name scenes
        // that are already on the storyboard.
        SelectValueViewController::registerScene();
        ShiftFontSelectViewController::registerScene();
        UserListViewController::registerScene();
        CalSyncSettingsViewController::registerScene();
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<SettingsViewController>(); });
        board.registerScene(kModalSceneIdentifier, [] {
            auto settings = std::make_unique<SettingsViewController>();
            // Taken before the pointer is moved into the navigation controller. Moving a
            // unique_ptr does not move the object, so the button's handler can go on using this
            // reference while the controller lives.
            SettingsViewController& shown = *settings;
            // Over another screen the settings close; the drawer's menu button would lead nowhere.
            shown.loadViewIfNeeded();
            // Set after the view has loaded, so that a left button placed during loading is
            // replaced and not the other way round.
            shown.navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(
                localized(QStringLiteral("Close")), BarButtonItem::Style::Plain,
                [&shown](BarButtonItem&) { ViewControllerConveniences::kvn_closeButtonTapped(shown); }));
            return std::make_unique<DefaultNavigationController>(std::move(settings));
        });
        board.registerSegue(KVNSegueSettings, kSceneIdentifier, Storyboard::SegueKind::Push);
        board.registerSegue(KVNSegueModalCalendarSettings, kModalSceneIdentifier, Storyboard::SegueKind::Modal);
        board.registerSegue(ToSelectWeekStart, SelectValueViewController::kSceneIdentifier,
                            Storyboard::SegueKind::Push);
        // The same scene as for the week start. prepareForSegue tells the two apart by the segue's
        // identifier and fills the picker to match.
        board.registerSegue(ToSelectCountryOfHoliday, SelectValueViewController::kSceneIdentifier,
                            Storyboard::SegueKind::Push);
        board.registerSegue(KVNSegueModalShiftFontSelect, ShiftFontSelectViewController::kNavigationSceneIdentifier,
                            Storyboard::SegueKind::Modal);
        board.registerSegue(KVNSegueModalUserList, UserListViewController::kNavigationSceneIdentifier,
                            Storyboard::SegueKind::Modal);
        board.registerSegue(KVNSeguePushCalSyncSettingsView, CalSyncSettingsViewController::kSceneIdentifier,
                            Storyboard::SegueKind::Push);
    });
}

std::unique_ptr<SettingsViewController> SettingsViewController::viewController()
{
    // The scene must be known to the storyboard before it can be instantiated. A repeated call
    // costs nothing because the registration runs once.
    registerScene();
    return mainStoryboard().instantiateViewController<SettingsViewController>(kSceneIdentifier);
}

// Searches section by section, as indexOf gives -1 where the identifier is absent. For UserList,
// sections 0 to 2 give -1 and section 3 gives 1, so the result is section 3, row 1. An unknown
// identifier gives no value.
std::optional<IndexPath> SettingsViewController::indexPathForRowWithIdentifier(const QString& identifier)
{
    for (int section = 0; section < rows().size(); ++section) {
        const int row = int(rows()[section].indexOf(identifier));
        if (row >= 0)
            return IndexPath{section, row};
    }
    return std::nullopt;
}

// The reverse of indexPathForRowWithIdentifier. QList::value gives an empty list or string outside
// the range, so section 4, row 1 is Contact while section 4, row 2 is an empty identifier, which
// matches no title, detail or action.
QString SettingsViewController::rowIdentifier(const IndexPath& indexPath)
{
    return rows().value(indexPath.section).value(indexPath.row);
}

void SettingsViewController::loadView()
{
    // The base class goes first because the table view is used below.
    KVNTableViewController::loadView();
    versionLabel_ = new QLabel;
    versionLabel_->setAlignment(Qt::AlignCenter);
    versionLabel_->setContentsMargins(0, 12, 0, 24);
    // Value1 is the cell style with a detail text at the side, which configureCell fills through
    // detailTextLabel.
    tableView()->registerCellForReuseIdentifier(
        kCellIdentifier, [] { return std::make_unique<TableViewCell>(TableViewCell::Style::Value1, kCellIdentifier); });
    tableView()->setTableFooterView(versionLabel_);
}

void SettingsViewController::viewDidLoad()
{
    KVNTableViewController::viewDidLoad();
    setTitle(localized(QStringLiteral("Settings")));
    // The label was made in loadView, which runs before this. A short version of 1.2 and a bundle
    // version of 34 would read "version 1.2-34".
    versionLabel_->setText(QStringLiteral("version ") + bundleText("CFBundleShortVersionString") + QLatin1Char('-')
                           + bundleText("CFBundleVersion"));
    requestNotificationAuthorization();
}

// Whatever the answer, the screens that depend on the permission look again.
void SettingsViewController::requestNotificationAuthorization()
{
    // The handler captures nothing, so it can still run when the answer comes after this screen is
    // gone.
    UserNotificationCenter::current().requestAuthorization(
        NotificationAuthorizationOptions::Alert | NotificationAuthorizationOptions::Sound,
        [](bool, std::optional<QString>) { NotificationCenter::defaultCenter().post(KVNNotificationSettingsChanged); });
}

void SettingsViewController::viewWillAppear(bool animated)
{
    KVNTableViewController::viewWillAppear(animated);
    // The detail texts are read anew as cells are configured, so a value chosen on a pushed picker
    // shows when the user comes back.
    tableView()->reloadData();
}

int SettingsViewController::numberOfSectionsInTableView(TableView&)
{
    return int(rows().size());
}

int SettingsViewController::tableViewNumberOfRowsInSection(TableView&, int section)
{
    return int(rows().value(section).size());
}

// One registered cell kind serves all rows. The cell then takes the row's own identifier, the name
// by which the rest of the class knows the row.
TableViewCell* SettingsViewController::tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    const QString identifier = rowIdentifier(indexPath);
    cell->setReuseIdentifier(identifier);
    configureCell(*cell, identifier);
    cell->layoutIfNeeded();
    return cell;
}

// Title, detail and accessory are set on each call, even to an empty text or None, so a reused
// cell keeps nothing from the row it showed before.
void SettingsViewController::configureCell(TableViewCell& cell, const QString& identifier) const
{
    static const QHash<QString, QString> titles = {{QStringLiteral("shiftFontName"), QStringLiteral("Font")},
                                                   {QStringLiteral("textSize"), QStringLiteral("TextSize")},
                                                   {QStringLiteral("theme"), QStringLiteral("Theme")}};
    // An identifier outside the small table is its own localisation key: textSize looks up
    // TextSize, while weekStart looks up weekStart.
    cell.textLabel()->setText(localized(titles.value(identifier, identifier)));
    cell.detailTextLabel()->setText(detailText(identifier));
    // iOSCalSync is added by hand because it opens a screen without being in rowSegues.
    const bool leads = rowSegues().contains(identifier) || identifier == QLatin1String("iOSCalSync");
    cell.setAccessoryType(leads ? TableViewCell::AccessoryType::DisclosureIndicator
                                : TableViewCell::AccessoryType::None);
}

QString SettingsViewController::detailText(const QString& identifier) const
{
    // The stored start counts from 0 and the weekday asked for from 1: a stored 0 asks for weekday
    // 1, a stored 6 for weekday 7. The picker gets the stored number unchanged, since it indexes a
    // list of names.
    if (identifier == QLatin1String("weekStart"))
        return QFCalendarUtil::weekdayStringWithWeekday(qint64(userDefaults_.weekStart()) + 1);
    if (identifier == QLatin1String("countryOfHoliday"))
        return localized(userDefaults_.countryOfHoliday());
    // A font's name is shown as it is; the other values are keys to translate or come ready as a
    // weekday's name.
    if (identifier == QLatin1String("shiftFontName"))
        return StyleManager::shared().shiftFontName();
    if (identifier == QLatin1String("textSize"))
        return localized(textSizeKey(userDefaults_.textSize()));
    if (identifier == QLatin1String("theme"))
        return localized(userDefaults_.theme().rawValue());
    if (identifier == QLatin1String("ShiftAlarmSound"))
        return localized(LocalNotificationManager::shared().shiftAlarmSound().rawValue());
    if (identifier == QLatin1String("NoteNotification"))
        return localized(UserDefaults::standardUserDefaults().boolForKey(LocalNotificationManager::noteNotificationKey)
                             ? QStringLiteral("On")
                             : QStringLiteral("Off"));
    // Rows that only lead somewhere, such as AppSettings or Contact, have no value to show.
    return {};
}

QString SettingsViewController::tableViewTitleForHeaderInSection(TableView&, int section)
{
    // A section beyond the list gets an empty title instead of reading past its end.
    return section < kHeaders.size() ? localized(kHeaders[section]) : QString();
}

QString SettingsViewController::tableViewTitleForFooterInSection(TableView&, int section)
{
    // The numbers are positions in rows(): 2 holds AppSettings, 3 holds iOSCalSync and UserList.
    // They have to be changed along with the order of the sections.
    switch (section) {
    case 2: return localized(QStringLiteral("AppSettingsHooterTitle"));
    case 3: return localized(QStringLiteral("AdditionalFunctionsHooterTitle"));
    default: return {};
    }
}

// A row listed in rowSegues goes by its segue with the cell as sender, any other by
// performRowAction. The row is deselected after either, so it does not stay highlighted behind a
// sheet or on return.
void SettingsViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const QString identifier = rowIdentifier(indexPath);
    if (rowSegues().contains(identifier))
        triggerSegueWithIdentifier(rowSegues().value(identifier), tableView.cellForRowAtIndexPath(indexPath));
    else
        performRowAction(identifier);
    tableView.deselectRowAtIndexPath(indexPath, true);
}

// Compares the identifier with the rows that have no entry in rowSegues. One that matches nothing
// does nothing, which covers the empty identifier of a path outside the table.
void SettingsViewController::performRowAction(const QString& identifier)
{
    if (identifier == QLatin1String("theme"))
        showThemeSheet();
    else if (identifier == QLatin1String("ShiftAlarmSound"))
        showAlarmSoundSheet();
    else if (identifier == QLatin1String("NoteNotification"))
        showNoteNotificationSheet();
    else if (identifier == QLatin1String("AppSettings"))
        KVNAppUtil::openAppSettings();
    else if (identifier == QLatin1String("iOSCalSync"))
        performSegueWithIdentifier(KVNSeguePushCalSyncSettingsView);
    else if (identifier == QLatin1String("SupportPage"))
        ViewControllerConveniences::showHelpCenter(*this);
    else if (identifier == QLatin1String("Contact"))
        ViewControllerConveniences::showViewController(
            *this,
            SupportService::shared().requestController(ViewControllerConveniences::supportRequestConfiguration()));
}

// Fills the value picker before it is shown. No callback is set for the choice: the picker is told
// the property's name, and this screen reads the stored value again when it next appears.
void SettingsViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    KVNTableViewController::prepareForSegue(segue, sender);
    // Gives null for another kind of destination, such as the navigation controller around the
    // font screen, which needs nothing from here.
    auto* picker = qobject_cast<SelectValueViewController*>(segue.destinationViewController());
    if (!picker)
        return;
    if (segue.identifier() == ToSelectWeekStart) {
        // The titles and the selected index belong together: the index is a position in this very
        // list, so a change to the order of one must be made in the other.
        picker->setTitles(userDefaults_.weekNames());
        picker->setSelectedIndex(userDefaults_.weekStart());
        picker->setPropertyName(QStringLiteral("weekStart"));
        picker->setTitle(localized(QStringLiteral("weekStart")));
    } else if (segue.identifier() == ToSelectCountryOfHoliday) {
        picker->setTitles(userDefaults_.countriesNameForHolidays());
        picker->setSelectedIndex(quint64(userDefaults_.indexOfSelectedCountry()));
        picker->setPropertyName(QStringLiteral("countryOfHoliday"));
        picker->setTitle(localized(QStringLiteral("countryOfHoliday")));
    }
}

void SettingsViewController::showThemeSheet()
{
    auto sheet = AlertController::alertControllerWithTitle(localized(QStringLiteral("SelectTheme")), QString(),
                                                           AlertController::Style::ActionSheet);
    // The theme is captured by value because the handler runs on a tap, long after the loop
    // variable is gone.
    for (Theme theme : Theme::allCases())
        sheet->addAction({localized(theme.rawValue()), AlertController::Action::Style::Default,
                          [this, theme] { chooseTheme(theme); }});
    sheet->addAction({localized(QStringLiteral("Cancel")), AlertController::Action::Style::Cancel, [] {}});
    presentViewController(std::move(sheet), true);
}

// The order matters: the switcher is not handed the theme, so the choice is stored and saved
// before it is called. The reload then shows the new name in the theme row.
void SettingsViewController::chooseTheme(Theme theme)
{
    userDefaults_.setTheme(theme);
    userDefaults_.save();
    ThemeSwitcher::updateUserInterfaceStyle();
    tableView()->reloadData();
}

void SettingsViewController::showAlarmSoundSheet()
{
    auto sheet = AlertController::alertControllerWithTitle(localized(QStringLiteral("ShiftAlarmSound")), QString(),
                                                           AlertController::Style::ActionSheet);
    // The loop uses a reference, but the capture copies the sound, so the handler does not depend
    // on the list still existing when it runs.
    for (const NotificationSound& sound : NotificationSound::allCases())
        sheet->addAction({localized(sound.rawValue()), AlertController::Action::Style::Default,
                          [this, sound] { chooseAlarmSound(sound); }});
    sheet->addAction({localized(QStringLiteral("Cancel")), AlertController::Action::Style::Cancel, [] {}});
    presentViewController(std::move(sheet), true);
}

// The manager keeps the sound, and detailText asks the manager for it again on the reload. The raw
// value picks the sound to preview and is also the key of its translated name.
void SettingsViewController::chooseAlarmSound(NotificationSound sound)
{
    LocalNotificationManager::shared().setShiftAlarmSound(sound);
    AlarmSoundPreview::play(sound.rawValue());
    tableView()->reloadData();
}

void SettingsViewController::showNoteNotificationSheet()
{
    auto sheet = AlertController::alertControllerWithTitle(localized(QStringLiteral("NoteNotification")), QString(),
                                                           AlertController::Style::ActionSheet);
    sheet->addAction({localized(QStringLiteral("On")), AlertController::Action::Style::Default,
                      [this] { setNoteNotification(true); }});
    sheet->addAction({localized(QStringLiteral("Off")), AlertController::Action::Style::Default,
                      [this] { setNoteNotification(false); }});
    // An empty handler: cancelling stores nothing and needs no reload.
    sheet->addAction({localized(QStringLiteral("Cancel")), AlertController::Action::Style::Cancel, [] {}});
    presentViewController(std::move(sheet), true);
}

// The change goes through the notification manager, while detailText reads the flag from the user
// defaults under the manager's key. The reload therefore comes after the manager's call.
void SettingsViewController::setNoteNotification(bool on)
{
    LocalNotificationManager::shared().setNoteNotificationsOn(on);
    tableView()->reloadData();
}

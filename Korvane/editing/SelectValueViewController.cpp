/*
 * Shows a list of titles with a checkmark at the current one and turns a tap into a stored
 * setting. A tap goes to pick, which records the row, has writeSetting store it under
 * propertyName_, saves the settings, tells the delegate and pops the screen. The row number is
 * what links titles, checkmark, setting and delegate, so the order of the titles carries meaning.
 */
#include "Korvane/editing/SelectValueViewController.h"

#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>

#include <array>
#include <functional>
#include <mutex>

namespace {

const QString kCountryOfHoliday = QStringLiteral("countryOfHoliday");

// The whole-number settings a pick may write, by the name a presenter gives. Anything
// else is refused: a name must never reach an arbitrary property of the settings.
struct IndexSetting {
    const char* name;
    std::function<void(UserDefaultsRepository&, quint64)> write;
};

const std::array<IndexSetting, 2>& indexSettings()
{
    // The row itself becomes the stored value: picking the third title writes 2. The array size
    // must match the entries, since a spare slot would hold a null name and an empty function.
    static const std::array<IndexSetting, 2> settings{{
        {"weekStart", [](UserDefaultsRepository& repository, quint64 row) { repository.setWeekStart(row); }},
        {"cutOffDate", [](UserDefaultsRepository& repository, quint64 row) { repository.setCutOffDate(qint64(row)); }},
    }};
    return settings;
}

} // namespace

SelectValueViewController::SelectValueViewController() : TableViewController(TableView::Style::Plain) {}

void SelectValueViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Storyboard::storyboardWithName(QStringLiteral("Main")).registerScene(kSceneIdentifier, [] {
            return std::make_unique<SelectValueViewController>();
        });
    });
}

std::unique_ptr<SelectValueViewController> SelectValueViewController::viewController()
{
    // The scene has to be registered before it can be instantiated; repeated calls do nothing.
    registerScene();
    return Storyboard::storyboardWithName(QStringLiteral("Main"))
        .instantiateViewController<SelectValueViewController>(kSceneIdentifier);
}

void SelectValueViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    tableView()->registerCellForReuseIdentifier(kCellIdentifier, [] {
        return std::make_unique<TableViewCell>(TableViewCell::Style::Default, kCellIdentifier);
    });
}

// A long list (the regions, the closing days) opens where its checkmark is.
void SelectValueViewController::viewDidAppear(bool animated)
{
    TableViewController::viewDidAppear(animated);
    // An index past the end, or an empty list, skips the scroll: with five titles, 4 scrolls and 5
    // doesn't.
    if (selectedIndex_ < quint64(titles_.size()))
        tableView()->scrollToRowAtIndexPath(IndexPath{0, int(selectedIndex_)});
}

int SelectValueViewController::tableViewNumberOfRowsInSection(TableView&, int)
{
    return int(titles_.size());
}

TableViewCell* SelectValueViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                         const IndexPath& indexPath)
{
    TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    cell->textLabel()->setText(titles_.value(indexPath.row));
    // Set in both cases because cells are reused, and a recycled one could still show its old
    // checkmark.
    cell->setAccessoryType(quint64(indexPath.row) == selectedIndex_ ? TableViewCell::AccessoryType::Checkmark
                                                                    : TableViewCell::AccessoryType::None);
    return cell;
}

void SelectValueViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    pick(quint64(indexPath.row));
}

void SelectValueViewController::pick(quint64 row)
{
    selectedIndex_ = row;
    // Written and saved before the delegate is told, so a delegate that reads the settings finds
    // the new value. The pop comes last, after which no member is touched.
    writeSetting(row);
    UserDefaultsRepository::shared().save();
    if (SelectValueViewControllerDelegate* delegate = delegate_.get())
        delegate->selectedAt(row);
    if (NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void SelectValueViewController::writeSetting(quint64 row)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    // Without a name no setting is written and nothing is logged; the row still reaches the
    // delegate through pick.
    if (propertyName_.isEmpty())
        return;
    if (propertyName_ == kCountryOfHoliday) {
        // Here the row is first translated to a country ID. The holidays are updated after the new
        // country is set, though before pick saves.
        settings.setCountryOfHoliday(settings.countryIDWith(qint64(row)));
        KVNDataController::dataController()->updateHolidays();
        return;
    }
    for (const IndexSetting& setting : indexSettings()) {
        if (propertyName_ == QLatin1String(setting.name)) {
            setting.write(settings, row);
            return;
        }
    }
    // Reached when no name matched. The settings stay as they were, but pick still tells the
    // delegate and pops the screen.
    Log::warning(QStringLiteral("value picker: no setting named \"%1\"; the pick is not stored").arg(propertyName_));
}

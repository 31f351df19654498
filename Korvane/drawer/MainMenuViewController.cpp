/*
 * Fills the menu table from a fixed list of entries, keeps the dashboard row's figures current and
 * runs the banner below the table. Each appearance decides anew whether the banner is shown and
 * recomputes the figures; each disappearance drops the banner. The figures go to the cell
 * remembered when the dashboard row was made, so either the row or the appearance may come first.
 * The root view must be the MainMenuView made in loadView, since the banner methods cast to it
 * without a check.
 */
#include "Korvane/drawer/MainMenuViewController.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/statistics/CutOffPeriod.h"
#include "Korvane/data/statistics/DashBoardRepository.h"
#include "Korvane/drawer/MainMenuCell.h"
#include "Korvane/services/ADUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"

namespace {
// The menu table above, the banner container at the foot.
class MainMenuView : public View {
public:
    MainMenuView(TableView* table, View* adContainer) : table_(table), adContainer_(adContainer)
    {
        setBackgroundColor(SystemColor::systemBackground);
        addSubview(table);
        addSubview(adContainer);
    }
    // Lays out at once, so the table and the container already have their new frames when the
    // caller goes on.
    void setAdContainerHeight(double height)
    {
        adContainerHeight_ = height;
        setNeedsLayout();
        layoutIfNeeded();
    }
    // Kept centred at the top of the banner container.
    void setBanner(View* banner)
    {
        banner_ = banner;
        setNeedsLayout();
        layoutIfNeeded();
    }

protected:
    void layoutSubviews() override
    {
        const QRectF area = bounds();
        table_->setFrame(QRectF(0, 0, area.width(), area.height() - adContainerHeight_));
        adContainer_->setFrame(QRectF(0, area.height() - adContainerHeight_, area.width(), adContainerHeight_));
        // The pointer clears itself when the banner is destroyed, so a later layout skips it.
        if (banner_) {
            const QSizeF size = banner_->frame().size();
            // Only the position changes and the banner keeps its size: at a width of 375, a banner
            // 300 wide starts at 37.5. The coordinates are the container's, hence the top at 0.
            banner_->setFrame(QRectF(QPointF((area.width() - size.width()) / 2, 0), size));
        }
    }

private:
    TableView* table_;
    View* adContainer_;
    double adContainerHeight_ = 0;
    QPointer<View> banner_;
};
}

MainMenuViewController::MainMenuViewController() : menuList_(defaultMenuList()) {}

// The order here is the order of the rows. The list is built once and each controller copies it.
// The second text of an entry is a localization key, looked up when its cell is filled.
const std::vector<MainMenuItem>& MainMenuViewController::defaultMenuList()
{
    static const std::vector<MainMenuItem> items{
        {MainMenuItem::KVNMainMenuCalendar, QStringLiteral("Calendar"), QStringLiteral("ic_event")},
        {MainMenuItem::KVNMainMenuListCalendar, QStringLiteral("ListCalendar"), QStringLiteral("ic_view_list")},
        {MainMenuItem::KVNMainMenuShiftInput, QStringLiteral("ShiftInput"), QStringLiteral("ic_schedule")},
        {MainMenuItem::KVNMainMenuShiftTable, QStringLiteral("ShiftTable"), QStringLiteral("ic_grid_on")},
        {MainMenuItem::KVNMainMenuDashboard, QStringLiteral("Dashboard"),
         QStringLiteral("baseline_pie_chart_black_24pt")},
        {MainMenuItem::KVNMainMenuHelpCenter, QStringLiteral("SupportPage"),
         QStringLiteral("baseline_help_black_24pt")},
        {MainMenuItem::KVNMainMenuSettings, QStringLiteral("Settings"), QStringLiteral("ic_settings")},
    };
    return items;
}

void MainMenuViewController::registerScene()
{
    // The static's initializer runs once, so repeated calls register nothing more.
    static const bool registered = [] {
        Storyboard::storyboardWithName(QStringLiteral("Main")).registerScene(kSceneIdentifier, [] {
            return std::make_unique<MainMenuViewController>();
        });
        return true;
    }();
    (void)registered;
}

void MainMenuViewController::loadView()
{
    auto* table = new TableView;
    table->setDataSource(this);
    table->setDelegate(this);
    // Cells are later cast to MainMenuCell without a check, so this identifier has to keep
    // producing that type.
    table->registerCellForReuseIdentifier(MainMenuCell::kReuseIdentifier,
                                          [] { return std::make_unique<MainMenuCell>(); });
    auto* adContainer = new View;
    tableView_ = table;
    adContainerView_ = adContainer;
    setView(new MainMenuView(table, adContainer));
}

void MainMenuViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The comparison is strict: a screen exactly 320 wide shows no banner, one of 321 may. The
    // else branch also closes a banner left from before, should ads have been turned off
    // meanwhile.
    if (Screen::mainBoundsSize().width() > kNarrowestScreenWithoutBanner && ADUtil::shouldShowAd())
        showBannerAd();
    else
        hideBannerAd();
    // Does nothing until the dashboard row has its cell; that row then fills its own figures when
    // it is made.
    updateSummaryLabel();
}

void MainMenuViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    hideBannerAd();
}

int MainMenuViewController::tableViewNumberOfRowsInSection(TableView&, int)
{
    return int(menuList_.size());
}

TableViewCell* MainMenuViewController::tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto* cell = static_cast<MainMenuCell*>(
        tableView.dequeueReusableCellWithIdentifier(MainMenuCell::kReuseIdentifier));
    const MainMenuItem& item = menuList_.at(indexPath.row);
    cell->textLabel()->setText(Bundle::mainBundle().localizedString(item.label));
    // A reused cell may still carry the dashboard's figures, so the detail is emptied for every
    // row before the dashboard row sets its own.
    cell->detailTextLabel()->clear();
    if (item.identifier == MainMenuItem::KVNMainMenuDashboard) {
        summaryCell_ = cell;
        updateSummaryLabel();
    }
    cell->setIconName(item.icon);
    return cell;
}

void MainMenuViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Without a delegate the tap has no effect beyond the deselection.
    if (delegate_)
        delegate_->didSelectRowWithCellIdentifier(menuList_.at(indexPath.row).identifier);
    tableView.deselectRowAtIndexPath(indexPath, true);
}

// Work days, days off and working time of the owner's period that closes this month.
void MainMenuViewController::updateSummaryLabel()
{
    if (!summaryCell_)
        return;
    const Date now = Date::now();
    // The period is chosen by the month it closes in, together with the user's cut-off date, so it
    // need not match the calendar month.
    const CutOffPeriod period = CutOffPeriod::closingIn(DateUtil::year(now), DateUtil::month(now),
                                                        int(UserDefaultsRepository::shared().cutOffDate()));
    auto dataController = KVNDataController::dataController();
    const QList<KVNEvent*> entries = dataController->shiftEventsWithUser(dataController->defaultUser(), period.from(),
                                                                         period.to());
    const int workDays = countWorkDays(entries);
    // Days off are whatever the period has left: 18 work days in a period of 30 days begin the
    // text with "18/12/", followed by the working time.
    summaryCell_->detailTextLabel()->setText(
        QStringLiteral("%1/%2/%3")
            .arg(workDays)
            .arg(period.numberOfDays() - workDays)
            .arg(QFCalendarUtil::hourStringWithMinute(sumWorkingMinutes(entries))));
    // The cell sizes both labels from the detail's text, so new figures need a new layout of the
    // whole row.
    summaryCell_->setNeedsLayout();
}

void MainMenuViewController::showBannerAd()
{
    // A banner that is already up is kept and only asks for a new ad, so there is no second view
    // in the container.
    if (adView_) {
        adView_->loadRequest(ADUtil::createAdRequest());
        return;
    }
    setAdContainerViewHeight(kBannerSize.height);
    adView_ = std::make_unique<BannerView>(kBannerSize, adContainerView_);
    // The root controller and the ad unit are set before automatic loading is turned on, so that
    // the first request already has them.
    adView_->setRootViewController(this);
    adView_->setAdUnitID(ADUtil::bannerMenuAdID());
    static_cast<MainMenuView*>(view())->setBanner(adView_.get());
    adView_->show();
    adView_->setAutoloadEnabled(true);
}

void MainMenuViewController::hideBannerAd()
{
    // Gives the table the full height again. This also runs when there is no banner, and then it
    // is the only effect.
    setAdContainerViewHeight(0);
    if (adView_) {
        adView_->setDelegate(nullptr);
        adView_.reset();
    }
}

// Needs the view to be loaded. The height is stored here for the accessor and passed on to the
// view, which does the layout.
void MainMenuViewController::setAdContainerViewHeight(double height)
{
    adContainerViewHeight_ = height;
    static_cast<MainMenuView*>(view())->setAdContainerHeight(height);
}

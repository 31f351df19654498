/*
 * Joins a month pager, a band of pattern buttons and a toolbar into one stamping screen. loadView
 * builds the views, viewDidLoad fills them and embeds the pager, and viewWillAppear reads the
 * patterns and reloads the band. A tap comes back through shiftPatternSelected, which writes or
 * deletes the shift on the day selected in the current month page and then advances the pager. The
 * person resolved by user() is shared with the pager and with the screens behind both toolbar
 * segues. Both data source calls answer from shiftPatterns_, so a change to that list needs a
 * reload.
 */
#include "Korvane/editing/ShiftInputViewController.h"

#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/editing/ShiftInputCell.h"
#include "Korvane/editing/ShiftPatternListViewController.h"
#include "Korvane/editing/ShiftPlanViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Toolbar.h"

#include <mutex>

namespace {
Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// The screen's layout: the pager on top, the pattern buttons under it, the toolbar at the
// bottom.
class ShiftInputView : public View {
public:
    // Takes plain pointers; loadView makes both views children of this one, so they last as long
    // as the layout that places them.
    ShiftInputView(CollectionView* buttons, Toolbar* toolbar) : buttons_(buttons), toolbar_(toolbar) {}
    void setPager(View* pager) { pager_ = pager; }

protected:
    // Works upwards from the bottom edge, so the pager takes whatever height is left. If the view
    // is 600 high and Toolbar::kHeight were 44, the toolbar starts at 556, the buttons at 436, and
    // the pager gets the 436 above them.
    void layoutSubviews() override
    {
        const QRectF all = bounds();
        const double toolbarTop = all.height() - Toolbar::kHeight;
        const double buttonsTop = toolbarTop - ShiftInputViewController::kButtonsHeight;
        toolbar_->setFrame(QRectF(0, toolbarTop, all.width(), Toolbar::kHeight));
        buttons_->setFrame(QRectF(0, buttonsTop, all.width(), ShiftInputViewController::kButtonsHeight));
        // The pager is handed over only in viewDidLoad, so a layout that runs earlier has to cope
        // without it.
        if (pager_)
            pager_->setFrame(QRectF(0, 0, all.width(), buttonsTop));
    }

private:
    CollectionView* buttons_;
    Toolbar* toolbar_;
    QPointer<View> pager_;
};
}

ShiftInputViewController::ShiftInputViewController() : dataController_(KVNDataController::dataController()) {}

// Defaulted here because the header only forward-declares the types held by unique_ptr, and
// deleting them needs their full definitions.
ShiftInputViewController::~ShiftInputViewController() = default;

// The destination screens register themselves as well, so opening this screen is enough to make
// its toolbar segues known. The once flag keeps repeated calls from registering anything twice.
void ShiftInputViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ShiftPatternListViewController::registerScene();
        ShiftPlanViewController::registerScene();
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<ShiftInputViewController>(); });
        board.registerScene(kNavigationSceneIdentifier, [] {
            // The root comes from the plain scene, so the pushed and the modal form show the same
            // kind of screen. The modal form differs in its wrapper and in what the opener sets.
            auto top = mainStoryboard().instantiateViewControllerWithIdentifier(kSceneIdentifier);
            return std::make_unique<DefaultNavigationController>(std::move(top));
        });
        board.registerSegue(KVNSegueShiftInput, kSceneIdentifier, Storyboard::SegueKind::Push);
        board.registerSegue(KVNSegueModalShiftInputView, kNavigationSceneIdentifier, Storyboard::SegueKind::Modal);
        board.registerSegue(KVNSeguePushShiftListView, ShiftPatternListViewController::kSceneIdentifier,
                            Storyboard::SegueKind::Push);
        board.registerSegue(KVNSegueModalShiftPlan, ShiftPlanViewController::kNavigationSceneIdentifier,
                            Storyboard::SegueKind::Modal);
    });
}

// Registers first, so a caller needs no earlier call to registerScene.
std::unique_ptr<ShiftInputViewController> ShiftInputViewController::viewController()
{
    registerScene();
    return mainStoryboard().instantiateViewController<ShiftInputViewController>(kSceneIdentifier);
}

// Looks the person up on first use if none was set. Setting null later makes the next call look up
// the default person again.
KVNUser* ShiftInputViewController::user()
{
    if (!user_)
        user_ = dataController_->defaultUser();
    return user_;
}

// viewDidLoad casts view() back to ShiftInputView, so the view set here must stay of that type.
void ShiftInputViewController::loadView()
{
    auto* buttons = new CollectionView;
    auto* bar = new Toolbar;
    auto* layout = new ShiftInputView(buttons, bar);
    buttons->setParent(layout);
    bar->setParent(layout);
    collectionView_ = buttons;
    toolbar_ = bar;
    setView(layout);
}

void ShiftInputViewController::viewDidLoad()
{
    KVNViewController::viewDidLoad();
    ShiftInputCell::setUpButtonBand(*collectionView_);
    collectionView_->setDataSource(this);

    shiftListBarButtonItem_ = toolbarItem(QStringLiteral("ShiftPatternList"), KVNSeguePushShiftListView,
                                          ShiftPatternListViewController::kSceneIdentifier);
    shiftPlanBarButtonItem_ = toolbarItem(QStringLiteral("ShiftPlan"), KVNSegueModalShiftPlan,
                                          ShiftPlanViewController::kNavigationSceneIdentifier);
    toolbar_->setItems({shiftListBarButtonItem_.get(), shiftPlanBarButtonItem_.get()});

    // isModal_ is read only here, so setting it after the view has loaded adds no Done button.
    if (isModal_) {
        navigationItem().setRightBarButtonItem(
            BarButtonItem::withTitle(PlatformText::text(PlatformText::Key::Done), BarButtonItem::Style::Done,
                                     [this](BarButtonItem&) { doneButtonTapped(); }));
        navigationItem().setLeftBarButtonItem(nullptr);
    }

    // Embedded with an empty frame; the layout forced below gives the pager its real one.
    pageViewController_ = static_cast<CalendarPageViewController*>(
        embedChildViewController(std::make_unique<CalendarPageViewController>(), view(), QRectF()));
    static_cast<ShiftInputView*>(view())->setPager(pageViewController_->view());
    // Forces the layout now, so the pager has its size before setupCalendarPage shows a month and
    // selects a day.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    setupCalendarPage();
    // Runs before viewWillAppear reads the patterns, so initial patterns made here already appear
    // in the first reload.
    dataController_->createInitialShiftPatterns();
}

std::unique_ptr<BarButtonItem> ShiftInputViewController::toolbarItem(const QString& titleKey, const QString& segue,
                                                                     const QString& scene)
{
    // The segue name is captured by value because the handler runs long after the caller's
    // argument may be gone.
    auto item = BarButtonItem::withTitle(
        Bundle::mainBundle().localizedString(titleKey), BarButtonItem::Style::Plain,
        [this, segue](BarButtonItem& sender) { triggerSegueWithIdentifier(segue, &sender); });
    // Checked once, when the item is built; a scene registered later does not enable it.
    item->setEnabled(mainStoryboard().hasScene(scene));
    return item;
}

// The casts rely on the pairs made in registerScene: the pattern list is the destination itself,
// while the plan screen sits inside a navigation controller and is reached as its top controller.
void ShiftInputViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    KVNViewController::prepareForSegue(segue, sender);
    if (segue.identifier() == KVNSeguePushShiftListView)
        static_cast<ShiftPatternListViewController*>(segue.destinationViewController())->setUser(user());
    else if (segue.identifier() == KVNSegueModalShiftPlan)
        static_cast<ShiftPlanViewController*>(
            static_cast<NavigationController*>(segue.destinationViewController())->topViewController())
            ->setUser(user());
}

void ShiftInputViewController::setupCalendarPage()
{
    const Calendar calendar = Calendar::gregorian();
    const DateComponents base = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
                                                    selectedDate_.value_or(Date::now()));
    // With a selected date of 15 March, day 15 of March is selected. With none, the month is
    // today's but the day is 1, so stamping starts at the top of the month.
    const qint64 dayToSelect = selectedDate_ ? base.day.value_or(1) : 1;
    pageViewController_->setUser(user());
    pageViewController_->setCalendarDelegate(this);
    pageViewController_->setBaseYear(base.year.value_or(2001));
    pageViewController_->setBaseMonth(base.month.value_or(1));
    // Person, delegate, year and month are set before the month is shown, and the current page is
    // asked for only afterwards, so the day is selected on the base month's page.
    pageViewController_->showBaseMonth();
    pageViewController_->currentCalendarViewController()->calendarView()->selectDay(dayToSelect);
}

void ShiftInputViewController::viewWillAppear(bool animated)
{
    KVNViewController::viewWillAppear(animated);
    // Read again on every appearance, so changes made in the pattern list show.
    shiftPatterns_ = dataController_->shiftPatternsWithCompany(user()->defaultCompany());
    collectionView_->reloadData();
}

int ShiftInputViewController::collectionViewNumberOfItemsInSection(CollectionView&, int)
{
    // The extra item is the erase button: three patterns give four items, and an empty list still
    // gives one.
    return int(shiftPatterns_.size()) + 1;
}

CollectionViewCell* ShiftInputViewController::collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                   const IndexPath& indexPath)
{
    // Passing this as the delegate is what brings a button's tap to shiftPatternSelected.
    return ShiftInputCell::dequeueButton(collectionView, indexPath, shiftPatterns_, this);
}

void ShiftInputViewController::shiftPatternSelected(KVNShiftPattern* shiftPattern)
{
    CalendarViewController* page = pageViewController_ ? pageViewController_->currentCalendarViewController() : nullptr;
    KVNMonthlyCalendarView* grid = page ? page->calendarView() : nullptr;
    // Day 0 means nothing is selected. The tap then only shows an error: nothing is written and
    // the selection stays put.
    if (!grid || grid->selectedDay() == 0) {
        ProgressHUD::showErrorWithStatus(QString());
        return;
    }
    const int year = int(grid->selectedYear());
    const int month = int(grid->selectedMonth());
    const int day = int(grid->selectedDay());
    // A null pattern comes from the erase button and deletes the day's shift. Both branches go on
    // to the next day, so a run of days can be erased as quickly as it is stamped.
    if (shiftPattern)
        dataController_->updateOrCreateShiftEventWithUser(user(), shiftPattern, year, month, day);
    else
        dataController_->deleteShiftEventWithUser(user(), year, month, day);
    pageViewController_->advanceToNextDay();
}

// Keeps no state: shiftPatternSelected reads the selected day from the grid at the moment of the
// tap.
void ShiftInputViewController::daySelected(CalendarViewController&, qint64 year, qint64 month, qint64 day)
{
    Log::debug(QStringLiteral("daySelected:%1/%2/%3").arg(year).arg(month).arg(day));
}

void ShiftInputViewController::doneButtonTapped()
{
    dismissViewControllerAnimated(true);
}

#pragma once

#include "Korvane/calendar/CalendarViewController.h"
#include "Korvane/editing/ShiftInputCellDelegate.h"
#include "Korvane/shell/KVNViewController.h"
#include "platform/foundation/Date.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Toolbar.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class BarButtonItem;
class CalendarPageViewController;
class KVNDataController;
class KVNShiftPattern;
class KVNUser;

// The stamping screen: the month pager above, a button per pattern of the person's
// company below (the erase button first). The user selects a day and taps a pattern: the
// pattern is stamped on that day (or the day's shift erased) and the selection moves on,
// so a month is typed in with one tap a day. A toolbar leads to the pattern list and the
// repeating plan screen.
//
// Scene "ShiftInputViewController" of the storyboard "Main", reached by the segue
// KVNSegueShiftInput (pushed) or, inside a navigation controller (scene
// "ShiftInputNavigationController"), by KVNSegueModalShiftInputView. An opener may set
// user, selectedDate and isModal before the view loads.
class ShiftInputViewController : public KVNViewController,
                                 public ShiftInputCellDelegate,
                                 public CalendarViewControllerDelegate,
                                 public CollectionViewDataSource {
    Q_OBJECT
public:
    // The pattern buttons' band between the pager and the toolbar: two lines of five
    // buttons, each with its shadow's room.
    static constexpr double kButtonsHeight = 120;
    static inline const QString kSceneIdentifier = QStringLiteral("ShiftInputViewController");
    static inline const QString kNavigationSceneIdentifier = QStringLiteral("ShiftInputNavigationController");
    static inline const QString KVNSegueShiftInput = QStringLiteral("KVNSegueShiftInput");
    static inline const QString KVNSegueModalShiftInputView = QStringLiteral("KVNSegueModalShiftInputView");
    static inline const QString KVNSeguePushShiftListView = QStringLiteral("KVNSeguePushShiftListView");
    static inline const QString KVNSegueModalShiftPlan = QStringLiteral("KVNSegueModalShiftPlan");

    ShiftInputViewController();
    ~ShiftInputViewController() override;

    // Registers the screen's scenes and segues in the storyboard "Main" (once).
    static void registerScene();
    // A new screen of the scene, from the storyboard "Main".
    static std::unique_ptr<ShiftInputViewController> viewController();

    bool isModal() const { return isModal_; }
    void setIsModal(bool modal) { isModal_ = modal; }
    std::optional<Date> selectedDate() const { return selectedDate_; }
    void setSelectedDate(std::optional<Date> date) { selectedDate_ = date; }
    // The owner unless an opener gave another person; read once and kept.
    virtual KVNUser* user();
    void setUser(KVNUser* user) { user_ = user; }
    CalendarPageViewController* pageViewController() const { return pageViewController_; }
    KVNDataController& dataController() const { return *dataController_; }
    const QList<KVNShiftPattern*>& shiftPatterns() const { return shiftPatterns_; }
    BarButtonItem* shiftListBarButtonItem() const { return shiftListBarButtonItem_.get(); }
    BarButtonItem* shiftPlanBarButtonItem() const { return shiftPlanBarButtonItem_.get(); }
    CollectionView* collectionView() const { return collectionView_.data(); }
    Toolbar* toolbar() const { return toolbar_.data(); }

    virtual void setupCalendarPage();
    void doneButtonTapped();

    void shiftPatternSelected(KVNShiftPattern* shiftPattern) override;
    void daySelected(CalendarViewController& sender, qint64 year, qint64 month, qint64 day) override;

    int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                             const IndexPath& indexPath) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::unique_ptr<BarButtonItem> toolbarItem(const QString& titleKey, const QString& segue, const QString& scene);

    bool isModal_ = false;
    std::optional<Date> selectedDate_;
    KVNUser* user_ = nullptr;
    CalendarPageViewController* pageViewController_ = nullptr;
    std::unique_ptr<KVNDataController> dataController_;
    QList<KVNShiftPattern*> shiftPatterns_;
    std::unique_ptr<BarButtonItem> shiftListBarButtonItem_;
    std::unique_ptr<BarButtonItem> shiftPlanBarButtonItem_;
    QPointer<CollectionView> collectionView_;
    QPointer<Toolbar> toolbar_;
};

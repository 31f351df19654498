#pragma once

#include "Korvane/editing/ShiftInputCellDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class KVNDataController;
class KVNShiftPattern;
class KVNUser;

// Lays a repeating sequence of patterns over a range of days: the user picks the start
// and end days, taps pattern buttons to build the sequence (the erase button takes the
// last one off), confirms, and the data controller stamps the sequence over every day of
// the range, over and over, replacing the shifts already there. Nothing is stored before
// the confirmation. The range is compared by calendar day, so a plan of one day works.
//
// Scene "ShiftPlanViewController" of the storyboard "Main", the top of the navigation
// scene "ShiftPlanNavigationController" that the stamping screen presents; the opener
// sets user before the view loads.
class ShiftPlanViewController : public ViewController, public ShiftInputCellDelegate, public CollectionViewDataSource {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("ShiftPlanViewController");
    static inline const QString kNavigationSceneIdentifier = QStringLiteral("ShiftPlanNavigationController");
    static inline const QString ToSelectStartDate = QStringLiteral("ToSelectStartDate");
    static inline const QString ToSelectEndDate = QStringLiteral("ToSelectEndDate");
    // The default range: the thirty days after the moment the screen is made.
    static constexpr double kDefaultRangeSeconds = 2592000;

    ShiftPlanViewController();
    ~ShiftPlanViewController() override;

    // Registers the scenes, the segues to the day picker and its way back in the
    // storyboard "Main" (once).
    static void registerScene();

    KVNUser* user() const { return user_; }
    void setUser(KVNUser* user) { user_ = user; }
    const QList<KVNShiftPattern*>& shiftPatterns() const { return shiftPatterns_; }
    const QList<KVNShiftPattern*>& repetitionShiftArray() const { return repetitionShiftArray_; }
    Date repetitionStartDate() const { return repetitionStartDate_; }
    std::optional<Date> repetitionEndDate() const { return repetitionEndDate_; }
    RaisedButton* startDateButton() const { return startDateButton_.data(); }
    RaisedButton* endDateButton() const { return endDateButton_.data(); }
    CollectionView* shiftInputCollectionView() const { return shiftInputCollectionView_.data(); }
    CollectionView* selectedShiftCollectionView() const { return selectedShiftCollectionView_.data(); }
    View* instructionView() const { return instructionView_.data(); }
    static constexpr double kInstructionFadeSeconds = 0.5;

    virtual void updateDateButtons();
    virtual void setupInstructionView();
    virtual void shiftPlanReturnActionFor(StoryboardSegue& segue);
    virtual void doneButtonTapped();
    void shiftPatternSelected(KVNShiftPattern* shiftPattern) override;
    virtual void applyPlan(Date from, Date to, const QList<KVNShiftPattern*>& sequence, KVNUser* user);

    int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                             const IndexPath& indexPath) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;
    bool canPerformUnwindSegueAction(const QString& action, ViewController* from, QObject* sender) override;
    void unwindSegueAction(const QString& action, StoryboardSegue& segue) override;
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }
    bool shouldAutorotate() const override { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    static void setTextColor(QLabel& label, const QColor& color);
    // The hint card fades in over an empty sequence and out over a filled one.
    void fadeInstruction(bool shown);
    void setInstructionAlpha(double alpha);
    void planApplied(bool success);

    std::unique_ptr<KVNDataController> dataController_;
    QList<KVNShiftPattern*> shiftPatterns_;
    QList<KVNShiftPattern*> repetitionShiftArray_;
    Date repetitionStartDate_ = Date::now();
    std::optional<Date> repetitionEndDate_;
    DateFormatter formatter_;
    KVNUser* user_ = nullptr;
    QPointer<QLabel> startDateLabel_;
    QPointer<QLabel> endDateLabel_;
    QPointer<QLabel> instructionLabel_;
    QPointer<RaisedButton> startDateButton_;
    QPointer<RaisedButton> endDateButton_;
    QPointer<CollectionView> shiftInputCollectionView_;
    QPointer<CollectionView> selectedShiftCollectionView_;
    QPointer<View> instructionView_;
    double instructionAlpha_ = 1;
    // Counts the fades, so a fade begun before a newer one stops following its steps.
    int instructionFades_ = 0;
};

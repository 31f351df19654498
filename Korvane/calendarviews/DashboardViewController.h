#pragma once

#include "Korvane/data/statistics/CutOffPeriod.h"
#include "Korvane/data/statistics/ShiftSummary.h"
#include "Korvane/editing/SelectValueViewControllerDelegate.h"
#include "Korvane/shell/KVNViewController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

#include <memory>

class BarButtonItem;
class DashBoardRepository;
class KVNEvent;

// The owner's statistics of one period: work days, days off and working time, work days
// by pattern as a pie and working time by pattern as bars. The period is a calendar month
// or, with a closing day set, the period that closes on it (CutOffPeriod); the screen
// opens on the period containing today, the arrows step one period, and the closing-day
// button under them picks the closing day.
//
// Scene "DashboardViewController" of the storyboard "Main", reached by the segue
// KVNSegueDashboard; the closing-day picker is its segue ToSelectCutOffDate.
class DashboardViewController : public KVNViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public SelectValueViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("DashboardViewController");
    static inline const QString KVNSegueDashboard = QStringLiteral("KVNSegueDashboard");
    static inline const QString ToSelectCutOffDate = QStringLiteral("ToSelectCutOffDate");
    enum Section { SummarySection, PieChartSection, BarChartSection, SectionCount };
    static constexpr double kSummaryRowHeight = 100;
    static constexpr double kChartRowHeight = 300;
    static constexpr double kPeriodLineHeight = 44;
    static constexpr double kSettingsLineHeight = 32;
    static constexpr double kSavedAlertSeconds = 0.5;

    DashboardViewController();
    ~DashboardViewController() override;

    // Registers the scene and its segues in the storyboard "Main" (once).
    static void registerScene();
    static std::unique_ptr<DashboardViewController> viewController();

    const CutOffPeriod& period() const { return period_; }
    const QList<ShiftSummary>& shiftSummaryList() const { return shiftSummaryList_; }
    QStringList endDayTitles() const { return endDayTitles_; }
    QString periodTitle() const;
    QLabel* monthLabel() const { return monthLabel_; }
    QToolButton* prevMonthButton() const { return prevMonthButton_; }
    QToolButton* nextMonthButton() const { return nextMonthButton_; }
    TableView* tableView() const { return tableView_; }
    // Shows the closing day and opens its picker.
    QToolButton* settingsButton() const { return settingsButton_; }
    BarButtonItem* actionBarButtonItem() { return navigationItem().rightBarButtonItem(); }

    void prevMonthButtonTapped();
    void nextMonthButtonTapped();
    void settingsButtonTapped();
    // Hands the period's text and a picture of the whole table to the share sheet; a
    // completed share is confirmed by an alert that closes itself.
    void actionBarButtonItemTapped();
    void selectedAt(quint64 index) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    QString tableViewTitleForHeaderInSection(TableView& tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showPeriod(const CutOffPeriod& period);
    // Steps one period and moves the current day a month with it.
    void stepPeriod(int months);
    // The day the dashboard stands on: today, moved a month by each step and kept inside
    // the shown period; a closing-day pick shows the period that contains it.
    Date currentDay() const;
    void loadSummaries();
    QList<KVNEvent*> periodEntries() const;
    void showSavedAlert();

    Date today_;
    int monthSteps_ = 0;
    CutOffPeriod period_;
    QStringList endDayTitles_;
    QList<ShiftSummary> shiftSummaryList_;
    std::unique_ptr<DashBoardRepository> repository_;
    QPointer<QLabel> monthLabel_;
    QPointer<QToolButton> prevMonthButton_;
    QPointer<QToolButton> nextMonthButton_;
    QPointer<QToolButton> settingsButton_;
    QPointer<TableView> tableView_;
};

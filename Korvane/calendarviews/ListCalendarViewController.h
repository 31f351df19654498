#pragma once

#include "Korvane/shell/KVNViewController.h"
#include "platform/foundation/Calendar.h"
#include "platform/services/BannerView.h"
#include "platform/ui/MonthStepper.h"
#include "platform/ui/TableView.h"

#include <QPointer>

#include <memory>
#include <optional>

class KVNDataController;
class KVNUser;
class View;

// One month of the owner's calendar as a list, a row per day: the day, its weekday, the
// shift, the note's emoji and text, on the note's colour. The stepper goes a month back
// or forth; a row tap opens the note editor for that day. A banner sits under the list
// while the screen is visible.
//
// Scene "ListCalendarViewController" of the storyboard "Main", reached by the segue
// KVNSegueNoteList.
class ListCalendarViewController : public KVNViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("ListCalendarViewController");
    static inline const QString KVNSegueNoteList = QStringLiteral("KVNSegueNoteList");

    ListCalendarViewController();
    ~ListCalendarViewController() override;

    // Registers the scene and its segue in the storyboard "Main" (once).
    static void registerScene();
    static std::unique_ptr<ListCalendarViewController> viewController();

    int year() const { return year_; }
    int month() const { return month_; }
    // The owner on first use, then kept.
    KVNUser* user();
    TableView* tableView() const { return tableView_; }
    MonthStepper* monthStepper() const { return monthStepper_; }
    View* adContainerView() const { return adContainerView_; }
    double adContainerViewHeight() const { return adContainerViewHeight_; }
    BannerView* adView() const { return adView_.get(); }

    void segmentedControlClicked(QObject* sender);

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void updateTitle();
    void scrollToToday();
    void scrollToTodayOnceShown();
    void showNoteEdit();
    void noteUpdated();
    void showBannerAd();
    void hideBannerAd();
    void setAdContainerViewHeight(double height);

    int year_ = 0;
    int month_ = 0;
    KVNUser* user_ = nullptr;
    QPointer<TableView> tableView_;
    QPointer<MonthStepper> monthStepper_;
    QPointer<View> adContainerView_;
    // Under the last row: room for today's row to reach the top late in the month.
    QPointer<QWidget> bottomRoom_;
    double adContainerViewHeight_ = 0;
    std::unique_ptr<KVNDataController> dataController_;
    Calendar calendar_ = Calendar::gregorian();
    std::optional<IndexPath> selectedIndexPath_;
    std::unique_ptr<BannerView> adView_;
    bool scrollsToTodayOnAppearing_ = false;
};

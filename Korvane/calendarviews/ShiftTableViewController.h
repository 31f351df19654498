#pragma once

#include "Korvane/calendarviews/ShiftTableCollectionViewLayout.h"
#include "platform/foundation/Date.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class BarButtonItem;
class KVNDataController;
class KVNUser;

// Every person's shifts side by side for one month: a grid of 45-point cells, a person a
// row and a day a column, the days above it and the names on its left, all three scrolled
// together by the user. A cell tap stamps shifts for that person from that day on; a name
// tap renames the person; the corner button adds one; the toolbar steps the month and
// sends it to the share screen.
//
// Scene "ShiftTableViewController" of the storyboard "Main", reached by the segue
// KVNSegueShiftTable, which presents it in a navigation stack of its own (scene
// "ShiftTableNavigationController") that its close button dismisses; stamping opens by KVNSegueModalShiftInputView, the
// share screen by KVNSegueModalSendShift.
class ShiftTableViewController : public ViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegate,
                                 public TableViewDataSource,
                                 public TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("ShiftTableViewController");
    static inline const QString kNavigationSceneIdentifier = QStringLiteral("ShiftTableNavigationController");
    static inline const QString KVNSegueShiftTable = QStringLiteral("KVNSegueShiftTable");
    static constexpr double kNameColumnWidth = 90;
    static constexpr double kScrollToTodayDelaySeconds = 0.5;

    ShiftTableViewController();
    ~ShiftTableViewController() override;

    // Registers the scene and its segues in the storyboard "Main" (once).
    static void registerScene();
    static std::unique_ptr<ShiftTableViewController> viewController();

    Date showDate() const { return showDate_; }
    const QList<KVNUser*>& users() const { return users_; }
    KVNUser* selectedUser() const { return selectedUser_; }
    int selectedDay() const { return selectedDay_; }
    CollectionView* dateCollectionView() const { return dateCollectionView_; }
    CollectionView* mainCollectionView() const { return mainCollectionView_; }
    TableView* nameTableView() const { return nameTableView_; }
    const ShiftTableCollectionViewLayout& collectionViewLayout() const { return collectionViewLayout_; }
    RaisedButton* userAddButton() const { return userAddButton_; }
    BarButtonItem* prevMonthBarButton() const { return prevMonthBarButton_.get(); }
    BarButtonItem* nextMonthBarButton() const { return nextMonthBarButton_.get(); }
    BarButtonItem* shareBarButton() const { return shareBarButton_.get(); }

    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::AllButUpsideDown; }
    bool shouldAutorotate() const override { return true; }

    void prevMonthButtonTapped();
    void nextMonthButtonTapped();
    void userAddButtonTapped();
    // Sends the month to the share screen; a first person still under the default name is
    // asked for a name first.
    void shareButtonTapped();
    void reload();

    int numberOfSectionsInCollectionView(CollectionView& collectionView) override;
    int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                             const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void scrollToToday();
    void followScrolling();
    void gridScrolled();
    void headerScrolled();
    void namesScrolled();
    int daysOfShownMonth() const;
    CollectionViewCell* gridCell(const IndexPath& indexPath);
    CollectionViewCell* dateCell(const IndexPath& indexPath);
    // What a person's cell shows of a day's shift.
    struct ShownShift {
        QString name;
        QColor color;
    };
    // A person's row of the shown month by day, read in one query when its first cell is made
    // and kept, as the cells are, until the next reload.
    const QHash<int, ShownShift>& rowShifts(int section);

    Date showDate_;
    QPointer<CollectionView> dateCollectionView_;
    QPointer<CollectionView> mainCollectionView_;
    QPointer<TableView> nameTableView_;
    QPointer<RaisedButton> userAddButton_;
    QPointer<Toolbar> toolbar_;
    ShiftTableCollectionViewLayout collectionViewLayout_;
    ShiftTableCollectionViewLayout dateRowLayout_;
    std::unique_ptr<BarButtonItem> prevMonthBarButton_;
    std::unique_ptr<BarButtonItem> nextMonthBarButton_;
    std::unique_ptr<BarButtonItem> shareBarButton_;
    std::unique_ptr<KVNDataController> dataController_;
    QList<KVNUser*> users_;
    std::vector<std::optional<QHash<int, ShownShift>>> rowShifts_; // by section
    KVNUser* selectedUser_ = nullptr;
    int selectedDay_ = 0;
};

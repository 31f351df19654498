#pragma once

#include "Korvane/drawer/MainMenuCell.h"
#include "Korvane/drawer/MainMenuItem.h"
#include "Korvane/drawer/MainMenuViewControllerDelegate.h"
#include "platform/services/BannerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <vector>

// The screen the drawer slides in: the seven menu entries, each with its icon and title,
// and a banner at the foot. The dashboard entry's detail sums up the owner's statistics
// period that closes in the current month: work days, days off and working time. A tap
// hands the entry's identifier to the delegate; the menu itself goes nowhere.
//
// Scene "MainMenuViewController" of the storyboard "Main".
class MainMenuViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("MainMenuViewController");
    static constexpr double kRowHeight = 56;
    // The banner's fixed size, and the narrowest screen that shows none.
    static constexpr AdSize kBannerSize{300, 250};
    static constexpr double kNarrowestScreenWithoutBanner = 320;

    MainMenuViewController();
    static void registerScene();
    static const std::vector<MainMenuItem>& defaultMenuList();

    MainMenuViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(MainMenuViewControllerDelegate* delegate) { delegate_ = delegate; }
    const std::vector<MainMenuItem>& menuList() const { return menuList_; }
    TableView* tableView() const { return tableView_.data(); }
    QLabel* summaryLabel() const { return summaryCell_ ? summaryCell_->detailTextLabel() : nullptr; }
    BannerView* adView() const { return adView_.get(); }
    View* adContainerView() const { return adContainerView_.data(); }
    double adContainerViewHeight() const { return adContainerViewHeight_; }

    virtual void updateSummaryLabel();
    virtual void showBannerAd();
    virtual void hideBannerAd();

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) override { return false; }
    double tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setAdContainerViewHeight(double height);

    std::vector<MainMenuItem> menuList_;
    WeakDelegate<MainMenuViewControllerDelegate> delegate_;
    QPointer<TableView> tableView_;
    QPointer<MainMenuCell> summaryCell_;
    QPointer<View> adContainerView_;
    double adContainerViewHeight_ = 0;
    // Inside the ad container while it exists; dropping it takes it off the screen.
    std::unique_ptr<BannerView> adView_;
};

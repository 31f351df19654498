#pragma once

#include "Korvane/editing/SelectValueViewControllerDelegate.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QStringList>

#include <memory>

// Pick one of a list of titles; the current one carries a checkmark. A pick may write one
// setting of the shared settings (named by propertyName: "weekStart", "cutOffDate" or
// "countryOfHoliday", the last one also refreshing the public holidays), always saves the
// settings, tells the delegate the row and leaves the navigation stack.
class SelectValueViewController : public TableViewController {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("SelectValueViewController");
    static inline const QString kCellIdentifier = QStringLiteral("Cell");

    SelectValueViewController();
    static void registerScene();
    static std::unique_ptr<SelectValueViewController> viewController();

    SelectValueViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(SelectValueViewControllerDelegate* delegate) { delegate_ = delegate; }
    QStringList titles() const { return titles_; }
    void setTitles(const QStringList& titles) { titles_ = titles; }
    quint64 selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(quint64 index) { selectedIndex_ = index; }
    QString propertyName() const { return propertyName_; }
    void setPropertyName(const QString& name) { propertyName_ = name; }

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void pick(quint64 row);
    void writeSetting(quint64 row);

    WeakDelegate<SelectValueViewControllerDelegate> delegate_;
    QStringList titles_;
    quint64 selectedIndex_ = 0;
    QString propertyName_;
};

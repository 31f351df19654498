#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QStringList>

#include <memory>

class CalendarPageViewController;
class FontCatalog;
class QAbstractButton;
class QButtonGroup;
class QLabel;

// Chooses the font of shift names and the calendars' text size over a live preview: the
// owner's current month on top, the three sizes under it, then every installed font. A
// pick is stored and announced at once (KVNNotificationUpdateCalendar), so the preview and
// every other calendar redraw with it; Done only closes the screen.
class ShiftFontSelectViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("ShiftFontSelectViewController");
    static inline const QString kNavigationSceneIdentifier = QStringLiteral("ShiftFontSelectNavigationController");
    static inline const QString kCellIdentifier = QStringLiteral("FontListCell");
    static constexpr double kPreviewHeight = 360;

    explicit ShiftFontSelectViewController(const FontCatalog& catalog);
    ~ShiftFontSelectViewController() override;
    static void registerScene();

    // Every font of the catalogue but colour fonts and "AppleColorEmoji", by code point.
    static QStringList fontListFrom(const FontCatalog& catalog);

    const QStringList& fontList() const { return fontList_; }
    CalendarPageViewController* pageViewController() const { return pageViewController_; }
    TableView* fontListTableView() const { return fontListTableView_; }
    QLabel* fontSizeTitleLabel() const { return fontSizeTitleLabel_; }
    // The size segments: Small, Medium, Large.
    QAbstractButton* fontSizeSegment(int index) const;

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    QString tableViewTitleForHeaderInSection(TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void setupPreviewPage();
    void setupSizeControl();
    void fontSizeChanged(int segment);
    void pickFont(int row);

    const FontCatalog& catalog_;
    QStringList fontList_;
    CalendarPageViewController* pageViewController_ = nullptr;
    TableView* fontListTableView_ = nullptr;
    QLabel* fontSizeTitleLabel_ = nullptr;
    QButtonGroup* fontSizeSegmentedControl_ = nullptr;
};

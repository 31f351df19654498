#pragma once

#include "Korvane/data/settings/Theme.h"
#include "Korvane/shell/KVNTableViewController.h"
#include "Korvane/shell/NotificationSound.h"

#include <QString>

#include <memory>
#include <optional>

class QLabel;
class UserDefaultsRepository;

// The settings: a grouped table of fixed rows, each known by its reuse identifier, whose
// detail texts show the stored values. List values are picked on the value picker, the
// theme, alarm sound and note notifications on action sheets; other rows lead to the font,
// sync and people screens, the system settings page and the support screens. Every change
// is stored at once and the table shows it again.
class SettingsViewController : public KVNTableViewController {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("SettingsViewController");
    // The settings presented over another screen, with a close button.
    static inline const QString kModalSceneIdentifier = QStringLiteral("SettingsNavigationController");
    static inline const QString kCellIdentifier = QStringLiteral("SettingsCell");

    SettingsViewController();
    static void registerScene();
    static std::unique_ptr<SettingsViewController> viewController();

    QLabel* versionLabel() const { return versionLabel_; }
    // Where the row of a reuse identifier is, if the table has it.
    static std::optional<IndexPath> indexPathForRowWithIdentifier(const QString& identifier);

    int numberOfSectionsInTableView(TableView& tableView) override;
    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    QString tableViewTitleForHeaderInSection(TableView& tableView, int section) override;
    QString tableViewTitleForFooterInSection(TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    static QString rowIdentifier(const IndexPath& indexPath);
    void configureCell(TableViewCell& cell, const QString& identifier) const;
    QString detailText(const QString& identifier) const;
    void performRowAction(const QString& identifier);
    void requestNotificationAuthorization();
    void showThemeSheet();
    void showAlarmSoundSheet();
    void showNoteNotificationSheet();
    void chooseTheme(Theme theme);
    void chooseAlarmSound(NotificationSound sound);
    void setNoteNotification(bool on);

    UserDefaultsRepository& userDefaults_;
    QLabel* versionLabel_ = nullptr;
};

/*
 * Asks for a person's name in an alert with one text field and stores it, either on the given user
 * or as a new one. The alert's OK handler passes non-empty text to storeName, which changes the
 * model, saves it and shows a success message if the save worked. Both buttons answer through one
 * shared completion, which may be empty.
 */
#include "Korvane/shell/ViewControllerConveniences.h"

#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ProgressHUD.h"

#include <QLineEdit>
#include <QPointer>

namespace {

// The typed name, as typed (white space is a name too).
void storeName(KVNUser* user, const QString& name)
{
    auto dataController = KVNDataController::dataController();
    if (user)
        user->setName(name);
    else
        dataController->addUserWithName(name);
    // The localized text handed to the save call depends on whether a user was renamed or added;
    // the success message is picked the same way.
    if (dataController->saveToPersistentStore(
            ViewControllerConveniences::localized(user ? "UserNameNotSaved" : "NewUserNotSaved")))
        ProgressHUD::showSuccessWithStatus(
            ViewControllerConveniences::localized(user ? "UserNameIsChanged" : "TapInShiftTableToInputShift"));
}
}

void ViewControllerConveniences::showUserNameDialog(ViewController& screen, KVNUser* user,
                                                    std::function<void(bool)> completion)
{
    auto alertOwned = AlertController::alertControllerWithTitle(
        ViewControllerConveniences::localized(user ? "ChangeUserName" : "AddNewUser"),
        ViewControllerConveniences::localized("PleaseInputUsername"), AlertController::Style::Alert);
    // Ownership moves into the presentation at the end, so the OK handler keeps this plain pointer
    // to read the field.
    AlertController* alert = alertOwned.get();
    const QString current = user ? user->name() : QString();
    alert->addTextFieldWithConfigurationHandler([current](QLineEdit& field) { field.setText(current); });
    // Two button handlers need the same callback, so it sits behind a shared pointer that each
    // captures.
    auto report = std::make_shared<std::function<void(bool)>>(std::move(completion));
    alert->addAction(
        {ViewControllerConveniences::localized("Cancel"), AlertController::Action::Style::Cancel, [report] {
             if (*report)
                 (*report)(false);
         }});
    QPointer<ViewController> presenter(&screen);
    alert->addAction({ViewControllerConveniences::localized("OK"), AlertController::Action::Style::Default,
                      [alert, user, presenter, report] {
                          const QString name = alert->textFields().front()->text();
                          if (!name.isEmpty()) {
                              storeName(user, name);
                              if (*report)
                                  (*report)(true);
                              return;
                          }
                          // Empty text stores nothing; the error appears only if the presenting
                          // screen still exists, but the completion hears false either way.
                          if (presenter)
                              ProgressHUD::showErrorWithStatus(
                                  ViewControllerConveniences::localized("PleaseInputUsername"));
                          if (*report)
                              (*report)(false);
                      }});
    screen.presentViewController(std::move(alertOwned), true);
}

#pragma once

#include "platform/foundation/Date.h"
#include "platform/services/SupportService.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class KVNUser;
class ViewController;

// The chores every screen shares: standard alerts, the dialog that names or renames a
// person, the calendar-access error, closing a modal screen, showing a screen pushed or
// presented, the support screens, links to the store's review page and to support
// articles, and month titles. The screen acting is the first argument. Titles,
// messages and button labels are localization keys.
class ViewControllerConveniences {
public:
    // Addresses and identifiers of the store and the support site: Info values
    // "KVNAppStoreWebHost", "KVNSupportWebHost" and "KVNHelpCenterGroupID".
    struct SupportSettings {
        QString storeWebHost;
        QString supportWebHost;
        QString helpCenterGroupId;
    };
    static SupportSettings supportSettings();
    // Replaces the Info values (nullopt-like empty settings: back to them).
    static void setSupportSettings(const SupportSettings& settings);

    // The application's text for a key, in the user's language.
    static QString localized(const char* key);
    static void showAlert(ViewController& screen, const QString& title, const QString& message);
    static void showMessage(ViewController& screen, const QString& title);
    static void showCalendarAccessError(ViewController& screen);
    // Renames `user` (or adds a person when it is null) with the typed name; the
    // completion hears whether a name was stored.
    static void showUserNameDialog(ViewController& screen, KVNUser* user, std::function<void(bool)> completion);
    static void kvn_closeButtonTapped(ViewController& screen);
    static void showViewController(ViewController& screen, std::unique_ptr<ViewController> shown);
    static void showHelpCenter(ViewController& screen);
    // The help centre's first screen, as showHelpCenter shows it.
    static std::unique_ptr<ViewController> helpCenterController();
    static SupportService::RequestConfiguration supportRequestConfiguration();
    // The links open outside the application; a failure is told over `screen`.
    static void openAppStoreReview(ViewController& screen, const QString& appId);
    static void openSupportArticle(ViewController& screen, const QString& articleId);
    // What the user is told when the desktop could not open an address, by localization key.
    struct NotOpenedTexts {
        const char* title;
        const char* copied;
    };
    static constexpr NotOpenedTexts kLinkNotOpened{"LinkNotOpened", "LinkCopied"};
    // Opens the address outside the application; when the desktop could not, tells so
    // over `screen` (if it is still there) and offers the address to copy.
    static void openURL(ViewController& screen, const QUrl& url, NotOpenedTexts texts = kLinkNotOpened);
    // The alert that says the address did not open: the address (a folder's or file's
    // path) as selectable text, "Copy" and "OK".
    static void showNotOpened(ViewController& screen, const QUrl& url, NotOpenedTexts texts = kLinkNotOpened);
    static QString monthTitle(Date date);

    static ViewController* topViewController();
    static ViewController* topViewControllerOrSelf(ViewController& screen);
    static ViewController* getMessageBaseViewController(ViewController& screen);
    static QString getScreenName(const ViewController& screen);
    static void showSafariViewWithUrlString(ViewController& screen, const QString& address);

private:
    // Opens an address outside the application when the text forms a valid one.
    static void openAddress(ViewController& screen, const QString& address);
};

/*
 * Gives screens their common alerts, navigation steps, outgoing links and support configuration
 * through static methods that take the acting screen as an argument. Links are built from
 * supportSettings(), checked in openAddress, and handed to the system by openURL, which falls back
 * to an alert with a copyable address. The state kept between calls is the settings override and
 * the month formatter, both created on first use. Displayed texts mostly pass through localized(),
 * while showAlert and showMessage hand their strings on as given.
 */
#include "Korvane/shell/ViewControllerConveniences.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/data/util/UIDeviceHardware.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSysInfo>
#include <QUrl>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <optional>
#include <typeinfo>

namespace {

// Holds the override shared by the getter and the setter. No value means the bundle's Info values
// apply; the reference lets the setter write in place.
std::optional<ViewControllerConveniences::SupportSettings>& overriddenSettings()
{
    static std::optional<ViewControllerConveniences::SupportSettings> settings;
    return settings;
}

void presentOKAlert(ViewController& screen, const QString& title, const QString& message)
{
    auto alert = AlertController::alertControllerWithTitle(title, message, AlertController::Style::Alert);
    alert->addAction({ViewControllerConveniences::localized("OK"), AlertController::Action::Style::Default, {}});
    screen.presentViewController(std::move(alert), true);
}
}

ViewControllerConveniences::SupportSettings ViewControllerConveniences::supportSettings()
{
    // An override replaces all three values together. If it sets the store host alone, the other
    // two come back empty rather than from the bundle.
    if (overriddenSettings())
        return *overriddenSettings();
    const Bundle& bundle = Bundle::mainBundle();
    return {bundle.objectForInfoDictionaryKey(QStringLiteral("KVNAppStoreWebHost")).toString(),
            bundle.objectForInfoDictionaryKey(QStringLiteral("KVNSupportWebHost")).toString(),
            bundle.objectForInfoDictionaryKey(QStringLiteral("KVNHelpCenterGroupID")).toString()};
}

void ViewControllerConveniences::setSupportSettings(const SupportSettings& settings)
{
    // Only a struct with all three fields empty removes the override; one filled field is enough
    // to install it.
    if (settings.storeWebHost.isEmpty() && settings.supportWebHost.isEmpty() && settings.helpCenterGroupId.isEmpty())
        overriddenSettings().reset();
    else
        overriddenSettings() = settings;
}

void ViewControllerConveniences::showAlert(ViewController& screen, const QString& title, const QString& message)
{
    presentOKAlert(screen, title, message);
}

void ViewControllerConveniences::showMessage(ViewController& screen, const QString& title)
{
    presentOKAlert(screen, title, {});
}

void ViewControllerConveniences::showCalendarAccessError(ViewController& screen)
{
    auto alert = AlertController::alertControllerWithTitle(
        ViewControllerConveniences::localized("CalendarAccessErrorTitle"),
        ViewControllerConveniences::localized("CalendarAccessErrorMessage"), AlertController::Style::Alert);
    alert->addAction({ViewControllerConveniences::localized("Cancel"), AlertController::Action::Style::Cancel, {}});
    alert->addAction({ViewControllerConveniences::localized("OpenAppSettings"), AlertController::Action::Style::Default,
                      [] { KVNAppUtil::openAppSettings(); }});
    screen.presentViewController(std::move(alert), true);
}

void ViewControllerConveniences::kvn_closeButtonTapped(ViewController& screen)
{
    // Editing ends while the screen is still presented, before the dismissal starts.
    screen.view()->endEditing(true);
    screen.dismissViewControllerAnimated(true);
}

void ViewControllerConveniences::showViewController(ViewController& screen, std::unique_ptr<ViewController> shown)
{
    // A screen inside a navigation stack pushes onto it. One without a stack presents the new
    // controller as the root of a fresh NavigationController.
    if (NavigationController* navigation = screen.navigationController()) {
        navigation->pushViewController(std::move(shown), true);
        return;
    }
    screen.presentViewController(std::make_unique<NavigationController>(std::move(shown)), true);
}

void ViewControllerConveniences::showHelpCenter(ViewController& screen)
{
    showViewController(screen, helpCenterController());
}

std::unique_ptr<ViewController> ViewControllerConveniences::helpCenterController()
{
    SupportService::HelpCenterConfiguration helpCenter;
    helpCenter.groupType = 2;
    helpCenter.groupIds = QStringList{supportSettings().helpCenterGroupId};
    return SupportService::shared().helpCenterOverviewController(helpCenter, supportRequestConfiguration());
}

SupportService::RequestConfiguration ViewControllerConveniences::supportRequestConfiguration()
{
    const Bundle& bundle = Bundle::mainBundle();
    const QVariant shortVersion = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"));
    const QVariant build = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"));
    // Both Info values are needed: "2.1" and "45" give "2.1-45". If either is missing the string
    // is empty but still fills the third place in the list below, so the later entries keep their
    // positions.
    const QString versionTag = shortVersion.isValid() && build.isValid()
        ? shortVersion.toString() + QLatin1Char('-') + build.toString()
        : QString();
    return {ViewControllerConveniences::localized("AppName") + QLatin1Char(' ')
                + ViewControllerConveniences::localized("Feedback"),
            {QStringLiteral("iOS"), QStringLiteral("Korvane"), versionTag, UIDeviceHardware::getDeviceName(),
             QSysInfo::productVersion()}};
}

void ViewControllerConveniences::openAddress(ViewController& screen, const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    // A strict parse alone would accept a relative path, so scheme and host are required too. The
    // configured web hosts must therefore include their scheme. Text that fails is dropped
    // silently, without the alert openURL shows for a failed opening.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return;
    openURL(screen, url);
}

void ViewControllerConveniences::openURL(ViewController& screen, const QUrl& url, NotOpenedTexts texts)
{
    // The answer may arrive after the screen is gone, hence the QPointer and the copied url.
    // Copying texts copies just its two char pointers, so the keys must outlive the callback, as
    // string literals do.
    URLOpener::shared().open(url, [screen = QPointer<ViewController>(&screen), url, texts](bool opened) {
        if (!opened && screen)
            showNotOpened(*screen, url, texts);
    });
}

void ViewControllerConveniences::showNotOpened(ViewController& screen, const QUrl& url, NotOpenedTexts texts)
{
    // A local file is shown as a plain path. Other addresses use the display form, which leaves
    // out any password, and "Copy" puts this same text on the clipboard.
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    auto alert = AlertController::alertControllerWithTitle(localized(texts.title), QString(),
                                                           AlertController::Style::Alert);
    alert->addTextFieldWithConfigurationHandler([address](QLineEdit& field) {
        field.setText(address);
        field.setReadOnly(true);
        // Setting the text leaves the cursor at its end; moving it to the start keeps the
        // beginning of a long address in sight.
        field.setCursorPosition(0);
    });
    alert->addAction({localized("Copy"), AlertController::Action::Style::Default, [address, copied = texts.copied] {
                          QGuiApplication::clipboard()->setText(address);
                          ProgressHUD::showSuccessWithStatus(localized(copied));
                      }});
    alert->addAction({localized("OK"), AlertController::Action::Style::Cancel, {}});
    screen.presentViewController(std::move(alert), true);
}

void ViewControllerConveniences::openAppStoreReview(ViewController& screen, const QString& appId)
{
    // The call to arg binds before the plus, so it fills the literal alone and a percent sign in
    // the host stays untouched. An appId of "42" yields "/app/id42?action=write-review" after the
    // host.
    openAddress(screen, supportSettings().storeWebHost + QStringLiteral("/app/id%1?action=write-review").arg(appId));
}

void ViewControllerConveniences::openSupportArticle(ViewController& screen, const QString& articleId)
{
    // Articles are linked in two languages: Japanese for a Japanese setting, US English for every
    // other one.
    const QString language = KVNAppUtil::isJapaneseLanguage() ? QStringLiteral("ja") : QStringLiteral("en-us");
    openAddress(screen,
                supportSettings().supportWebHost + QStringLiteral("/hc/") + language + QStringLiteral("/articles/")
                    + articleId);
}

QString ViewControllerConveniences::monthTitle(Date date)
{
    // Year and month are inserted as numbers without padding, so May 2025 reads "2025年5月". The
    // language is checked on each call.
    if (KVNAppUtil::isJapaneseLanguage())
        return QStringLiteral("%1年%2月").arg(DateUtil::year(date)).arg(DateUtil::month(date));
    // Made once, with the locale current at that moment, and kept for the process.
    static const DateFormatter monthTitleFormatter(QStringLiteral("MMM yyyy"));
    return monthTitleFormatter.stringFromDate(date);
}

ViewController* ViewControllerConveniences::topViewController()
{
    // Starts at the key window's root and follows presented controllers until one presents
    // nothing. The result is null when there is no key window or it has no root, which
    // topViewControllerOrSelf turns into the given screen.
    Window* window = Window::keyWindow();
    ViewController* top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

ViewController* ViewControllerConveniences::topViewControllerOrSelf(ViewController& screen)
{
    ViewController* top = topViewController();
    return top ? top : &screen;
}

ViewController* ViewControllerConveniences::getMessageBaseViewController(ViewController& screen)
{
    NavigationController* navigation = screen.navigationController();
    // The cast gives both branches of the conditional the same pointer type.
    return navigation ? static_cast<ViewController*>(navigation) : &screen;
}

// From the dynamic type rather than the meta-object, which names the nearest class that
// declares Q_OBJECT: a screen class without one is still named as itself.
QString ViewControllerConveniences::getScreenName(const ViewController& screen)
{
    const char* mangled = typeid(screen).name();
    int status = 0;
    // Given no buffer, __cxa_demangle allocates the result with malloc, so it must be released
    // with free rather than delete.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                                &std::free);
    // If demangling fails, the raw type name is used, so the result is still usable as a name.
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    // Only the unnamed-namespace part is cut: "(anonymous namespace)::Foo" becomes "Foo", while
    // named namespaces stay in the text.
    return name.remove(QStringLiteral("(anonymous namespace)::"));
}

void ViewControllerConveniences::showSafariViewWithUrlString(ViewController& screen, const QString& address)
{
    // The desktop's browser stands in for the in-app one.
    openAddress(screen, address);
}

QString ViewControllerConveniences::localized(const char* key)
{
    // Keys are read as Latin-1, so they must not contain UTF-8 text beyond ASCII.
    return Bundle::mainBundle().localizedString(QString::fromLatin1(key));
}

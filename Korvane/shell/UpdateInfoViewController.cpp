/*
 * Shows a bundled page of news once per build, keyed by one user default. presentAfterUpdate
 * compares the stored build with the running one and presents the screen; after the first start it
 * is close that stores the new build. loadView creates the web view and the toolbar, then
 * viewDidLoad fills them and makes this class the web view's delegate, so link decisions and
 * failures to open come back here.
 */
#include "Korvane/shell/UpdateInfoViewController.h"

#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/services/AppLinks.h"
#include "Korvane/services/BundleVersion.h"
#include "Korvane/services/FirebaseUtil.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/WebView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

#include <QFile>

namespace {

const QString kReviewLink = QStringLiteral("http://writereview");

// The page above the toolbar at the foot.
class UpdateInfoView : public View {
public:
    UpdateInfoView() : webView_(new WebView(this)), toolbar_(new Toolbar(this)) {}
    WebView* webView() const { return webView_; }
    Toolbar* toolbar() const { return toolbar_; }

protected:
    void layoutSubviews() override
    {
        const QRectF all = bounds();
        // The toolbar keeps its fixed height and the page gets the rest: a view 600 high with a
        // toolbar of 44 would leave 556.
        webView_->setFrame(QRectF(0, 0, all.width(), all.height() - Toolbar::kHeight));
        toolbar_->setFrame(QRectF(0, all.height() - Toolbar::kHeight, all.width(), Toolbar::kHeight));
    }

private:
    WebView* webView_;
    Toolbar* toolbar_;
};

} // namespace

const QString& UpdateInfoViewController::shownVersionKey()
{
    static const QString key = QStringLiteral("QFWhatNewShowVersion");
    return key;
}

UpdateInfoViewController::UpdateInfoViewController() = default;
UpdateInfoViewController::~UpdateInfoViewController() = default;

bool UpdateInfoViewController::presentAfterUpdate(ViewController& screen)
{
    const auto shown = UserDefaults::standardUserDefaults().stringForKey(shownVersionKey());
    // Storing the build now gives the next update something to differ from; without it each later
    // start would look like the first.
    if (!shown) {
        BundleVersion::storeBuildUnderKey(shownVersionKey());
        return false;
    }
    // The texts are compared for equality, not order, so going back to a lower build shows the
    // page too. Nothing is stored when the page is presented, so it comes again until close has
    // run.
    if (shown == BundleVersion::build())
        return false;
    screen.presentViewController(
        std::make_unique<DefaultNavigationController>(std::make_unique<UpdateInfoViewController>()), true);
    return true;
}

// The path is empty when the bundle is not found or lacks the page for the chosen language; the
// other language's page is not tried in its place.
QString UpdateInfoViewController::pagePath()
{
    const QString content = Bundle::mainBundle().pathForResource(QStringLiteral("Content"), QStringLiteral("bundle"));
    if (content.isEmpty())
        return {};
    const QString page = content
        + (KVNAppUtil::isJapaneseLanguage() ? QStringLiteral("/update_info_jp.html")
                                            : QStringLiteral("/update_info_en.html"));
    return QFile::exists(page) ? page : QString();
}

void UpdateInfoViewController::loadView()
{
    // webView_ and toolbar_ are null until this has run, and viewDidLoad uses both without a
    // check.
    auto* content = new UpdateInfoView;
    content->setBackgroundColor(SystemColor::systemBackground);
    webView_ = content->webView();
    toolbar_ = content->toolbar();
    setView(content);
}

void UpdateInfoViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(
        PlatformText::text(PlatformText::Key::Done), BarButtonItem::Style::Done, [this](BarButtonItem&) { close(); }));
    setTitle(ViewControllerConveniences::localized("QFVersionUpInformation"));
    // The delegate is set before the load starts, so nothing that load reports can pass it by.
    webView_->setNavigationDelegate(this);
    webView_->loadFile(pagePath());
    shareButtonItem_ = BarButtonItem::withTitle(ViewControllerConveniences::localized("ShareUpdateInfo"),
                                                BarButtonItem::Style::Plain,
                                                [this](BarButtonItem&) { shareButtonTapped(); });
    reviewButtonItem_ = BarButtonItem::withTitle(ViewControllerConveniences::localized("ReviewInAppStore"),
                                                 BarButtonItem::Style::Plain,
                                                 [this](BarButtonItem&) { reviewButtonTapped(); });
    // The toolbar gets plain pointers while the two members keep ownership, so the members must
    // hold their buttons for as long as the toolbar shows them.
    toolbar_->setItems({shareButtonItem_.get(), reviewButtonItem_.get()});
}

void UpdateInfoViewController::close()
{
    // This write is what makes presentAfterUpdate return false until the build changes again.
    BundleVersion::storeBuildUnderKey(shownVersionKey());
    dismissViewControllerAnimated(true);
}

void UpdateInfoViewController::reviewButtonTapped()
{
    ViewControllerConveniences::openAppStoreReview(*this, AppLinks::appStoreID());
}

void UpdateInfoViewController::shareButtonTapped()
{
    // Both values go in with one arg call, so a percent marker inside the version text is not
    // replaced by the second value. Each translation needs a place for both.
    const QString text = ViewControllerConveniences::localized("ShareUpdateInfoMessage")
                             .arg(BundleVersion::shortVersion(), AppLinks::productWebPage());
    auto sheet = std::make_unique<ActivityViewController>(std::vector<ActivityViewController::Item>{text});
    // A cancelled sheet logs nothing. The handler captures nothing, so it does not depend on this
    // screen still existing when the sheet ends.
    sheet->setCompletionWithItemsHandler([](const QString&, bool completed) {
        if (completed)
            FirebaseUtil::logEventShareWithItemID(QStringLiteral("app"));
    });
    presentViewController(std::move(sheet), true);
}

void UpdateInfoViewController::webViewDidFailToOpenURL(WebView&, const QUrl& url)
{
    ViewControllerConveniences::showNotOpened(*this, url);
}

WebViewNavigationDelegate::Policy UpdateInfoViewController::decidePolicyForNavigationAction(WebView&, const QUrl& url)
{
    if (url.isEmpty())
        return Policy::Allow;
    // The marker may stand anywhere in the address, so a link that continues after it counts as
    // well. Cancel keeps the current page in the web view while the tap takes the same path as the
    // toolbar's button.
    if (url.toString().contains(kReviewLink)) {
        reviewButtonTapped();
        return Policy::Cancel;
    }
    return Policy::Allow;
}

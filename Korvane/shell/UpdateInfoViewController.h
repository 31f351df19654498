#pragma once

#include "platform/services/WebViewNavigationDelegate.h"
#include "platform/ui/ViewController.h"

#include <QString>

#include <memory>

class BarButtonItem;
class Toolbar;
class WebView;

// The news page of the running version: a page of the application's files in the user's
// language, a toolbar that shares a short text about the application or leads to the
// store's review page, and Done. A link of the page to "http://writereview" leads to the
// review page too and never loads. Closing remembers the build, so the page comes once per
// update (presentAfterUpdate).
class UpdateInfoViewController : public ViewController, public WebViewNavigationDelegate {
    Q_OBJECT
public:
    // The user default holding the build at the page's last closing.
    static const QString& shownVersionKey();

    UpdateInfoViewController();
    ~UpdateInfoViewController() override;

    // Presents the page in a navigation stack over screen when the build differs from the
    // one the page was last closed at; true when it did. On a first start nothing is stored
    // yet: the build is stored and nothing shown, so the page waits for the next update.
    static bool presentAfterUpdate(ViewController& screen);
    // The page for the user's language: ":/bundle/Content.bundle/update_info_jp.html" or
    // "…_en.html"; empty when the bundle lacks it.
    static QString pagePath();

    WebView* webView() const { return webView_; }
    BarButtonItem* shareButtonItem() const { return shareButtonItem_.get(); }
    BarButtonItem* reviewButtonItem() const { return reviewButtonItem_.get(); }
    Toolbar* toolbar() const { return toolbar_; }

    virtual void close();
    virtual void shareButtonTapped();
    void reviewButtonTapped();

    Policy decidePolicyForNavigationAction(WebView& webView, const QUrl& url) override;
    void webViewDidFailToOpenURL(WebView& webView, const QUrl& url) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    WebView* webView_ = nullptr;
    Toolbar* toolbar_ = nullptr;
    std::unique_ptr<BarButtonItem> shareButtonItem_;
    std::unique_ptr<BarButtonItem> reviewButtonItem_;
};

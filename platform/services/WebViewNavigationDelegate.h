#pragma once

#include <QUrl>

class WebView;

// Decides, link by link, whether the web view follows it, and hears when the desktop could
// not open a web address it followed.
class WebViewNavigationDelegate {
public:
    enum class Policy { Allow, Cancel };

    virtual ~WebViewNavigationDelegate() = default;
    virtual Policy decidePolicyForNavigationAction(WebView& webView, const QUrl& url) = 0;
    virtual void webViewDidFailToOpenURL(WebView& /*webView*/, const QUrl& /*url*/) {}
};

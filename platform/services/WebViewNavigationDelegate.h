#pragma once

#include <QUrl>

class WebView;

// Decides, link by link, whether the web view follows it.
class WebViewNavigationDelegate {
public:
    enum class Policy { Allow, Cancel };

    virtual ~WebViewNavigationDelegate() = default;
    virtual Policy decidePolicyForNavigationAction(WebView& webView, const QUrl& url) = 0;
};

#pragma once

#include "platform/services/WebViewNavigationDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

#include <QUrl>

class QTextBrowser;

// A page of the application's own files (HTML as a text browser renders it). Every link the
// user follows is first put to the navigation delegate; an allowed link to a page of the
// application's files loads here, an allowed web address opens in the desktop's browser
// (nothing is fetched from the network in here).
class WebView : public View {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    void setNavigationDelegate(WebViewNavigationDelegate* delegate) { delegate_ = delegate; }
    // Loads a page of the application's files (a local or resource path); an empty path
    // shows nothing.
    void loadFile(const QString& path);
    QUrl url() const;
    QTextBrowser* textBrowser() const { return browser_; }
    // The user following a link of the page.
    void followLink(const QUrl& url);

protected:
    void layoutSubviews() override;

private:
    QTextBrowser* browser_;
    WeakDelegate<WebViewNavigationDelegate> delegate_;
};

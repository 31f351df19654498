/*
 * Shows local pages in a QTextBrowser and routes each clicked link through followLink. The
 * delegate may cancel there; otherwise the link loads in place or goes to URLOpener. The browser's
 * source is the only record of the current page.
 */
#include "platform/services/WebView.h"

#include "platform/system/URLOpener.h"
#include "platform/ui/SystemColor.h"

#include <QPointer>
#include <QTextBrowser>

namespace {
bool isOwnFile(const QUrl& url)
{
    return url.isLocalFile() || url.scheme() == QLatin1String("qrc") || url.isRelative();
}
}

WebView::WebView(QWidget* parent) : View(parent), browser_(new QTextBrowser(this))
{
    // Keeps the browser from navigating by itself; a click then only emits anchorClicked, and the
    // delegate is asked first.
    browser_->setOpenLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setStyleSheet(QStringLiteral("QTextBrowser { color: %1; background: %2; }")
                                .arg(SystemColor::label().name(), SystemColor::systemBackground().name()));
    // Links in the tint colour, readable in light and dark.
    QPalette palette = browser_->palette();
    palette.setColor(QPalette::Link, SystemColor::tint());
    browser_->setPalette(palette);
    browser_->document()->setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(SystemColor::tint().name()));
    browser_->document()->setDocumentMargin(16);
    connect(browser_, &QTextBrowser::anchorClicked, this, &WebView::followLink);
}

void WebView::loadFile(const QString& path)
{
    if (path.isEmpty()) {
        browser_->clear();
        return;
    }
    // ":/help/a.html" becomes "qrc:/help/a.html", the form QUrl needs for resources.
    browser_->setSource(path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                          : QUrl::fromLocalFile(path));
}

QUrl WebView::url() const
{
    return browser_->source();
}

void WebView::followLink(const QUrl& url)
{
    if (delegate_
        && delegate_->decidePolicyForNavigationAction(*this, url) == WebViewNavigationDelegate::Policy::Cancel)
        return;
    // From qrc:/help/index.html, "more.html" resolves to qrc:/help/more.html.
    if (isOwnFile(url))
        browser_->setSource(browser_->source().resolved(url));
    else
        URLOpener::shared().open(url, [view = QPointer<WebView>(this), url](bool opened) {
            // The view may be gone when the answer comes, so it is checked before its delegate.
            if (!opened && view && view->delegate_)
                view->delegate_->webViewDidFailToOpenURL(*view, url);
        });
}

void WebView::layoutSubviews()
{
    browser_->setGeometry(rect());
}

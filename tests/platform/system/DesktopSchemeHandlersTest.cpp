/*
 * Checks which URL schemes count as openable on a desktop that has only the association lists a
 * test writes. ScopedDesktop points the XDG folder variables into a temporary folder; the tests
 * write lists there and question DesktopSchemeHandlers and the URLOpener, which follows the lists
 * until a handler is set to answer instead. Environment and opener belong to the whole process, so
 * both are put back.
 */
#include "platform/system/DesktopSchemeHandlers.h"
#include "platform/system/URLOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// XDG folders of a throw-away desktop while it lives.
class ScopedDesktop {
public:
    ScopedDesktop()
    {
        // Saved before the replacements below, since the destructor has no other source for the
        // old values.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            saved_[variable] = qgetenv(variable);
        qputenv("XDG_CONFIG_HOME", folder("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", folder("etc").toUtf8());
        qputenv("XDG_DATA_HOME", folder("data").toUtf8());
        qputenv("XDG_DATA_DIRS", (folder("share1") + ':' + folder("share2")).toUtf8());
    }
    ~ScopedDesktop()
    {
        for (const auto& [variable, value] : saved_) {
            // Null stands for a variable that was not set, which an empty value would not restore.
            if (value.isNull())
                qunsetenv(variable);
            else
                qputenv(variable, value);
        }
    }
    QString folder(const char* name) const { return root_.filePath(QString::fromLatin1(name)); }
    void write(const QString& path, const QByteArray& text) const
    {
        QDir().mkpath(path.section('/', 0, -2));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    QTemporaryDir root_;
    std::map<const char*, QByteArray> saved_;
};

TEST(DesktopSchemeHandlersTest, ASchemeCountsWhenAnyListNamesAProgramForIt)
{
    ScopedDesktop desktop;
    EXPECT_FALSE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("mailto")));

    // One scheme is listed in a data folder and one in the configuration folder, so both places
    // must be read.
    desktop.write(desktop.folder("share2") + "/applications/mimeinfo.cache",
                  "[MIME Cache]\nx-scheme-handler/mailto=mail.desktop;\nx-scheme-handler/line=;\n");
    desktop.write(desktop.folder("config") + "/mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/https=browser.desktop\n");
    // The entry is written in small letters, so the query for HTTPS shows that case does not
    // matter.
    EXPECT_TRUE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("mailto")));
    EXPECT_TRUE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("HTTPS")));
    EXPECT_FALSE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("line"))) << "an empty association";
    EXPECT_FALSE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("http")));
    EXPECT_FALSE(DesktopSchemeHandlers::hasHandlerForScheme(QString()));

    EXPECT_TRUE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("mailto:"))));
    EXPECT_FALSE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("line://msg/text/hello"))));
    EXPECT_TRUE(URLOpener::shared().canOpenURL(QUrl::fromLocalFile(QStringLiteral("/tmp/x.json"))));
}

TEST(DesktopSchemeHandlersTest, TestsAnswerForTheDesktop)
{
    ScopedDesktop desktop;
    // The replaced handler is kept and set again below; after that, line is refused as before.
    const auto before = URLOpener::shared().setCanOpenHandler(
        [](const QUrl& url) { return url.scheme() == QStringLiteral("line"); });
    EXPECT_TRUE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("line://msg/text/hello"))));
    EXPECT_FALSE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("mailto:"))));
    URLOpener::shared().setCanOpenHandler(before);
    EXPECT_FALSE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("line://msg/text/hello"))));
}

} // namespace

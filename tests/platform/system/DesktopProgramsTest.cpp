#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/system/DesktopMailer.h"
#include "platform/system/DesktopProgram.h"
#include "platform/system/DesktopSchemeHandlers.h"
#include "platform/system/URLOpener.h"
#include "tests/support/FakeDesktopPrograms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// XDG folders of a throw-away desktop while it lives, and none of the variables that name
// a desktop or a mail program.
class ScopedDesktop {
public:
    // Every variable is saved before it is removed, and only the four folder variables get a new
    // value. The folders are merely named here; write() creates those a test needs.
    ScopedDesktop()
    {
        for (const char* variable :
             {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP",
              "XDG_RUNTIME_DIR", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
              "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "MAILER", "BROWSER"}) {
            saved_[variable] = qgetenv(variable);
            qunsetenv(variable);
        }
        qputenv("XDG_CONFIG_HOME", folder("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", folder("etc").toUtf8());
        qputenv("XDG_DATA_HOME", folder("data").toUtf8());
        qputenv("XDG_DATA_DIRS", (folder("share1") + ':' + folder("share2")).toUtf8());
    }
    // Puts back the variables of the constructor's list and no others. Tests may therefore set a
    // listed variable directly with qputenv, while one outside the list would stay set for later
    // tests.
    ~ScopedDesktop()
    {
        for (const auto& [variable, value] : saved_) {
            // A null value means the variable did not exist; writing it back as an empty string
            // would leave it set.
            if (value.isNull())
                qunsetenv(variable);
            else
                qputenv(variable, value);
        }
    }
    QString folder(const char* name) const { return root_.filePath(QString::fromLatin1(name)); }
    void write(const QString& path, const QByteArray& text) const
    {
        // Drops the file name and creates the folders before it, since QFile does not:
        // ".../config/mimeapps.list" needs ".../config".
        QDir().mkpath(path.section('/', 0, -2));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void listMailProgram() const
    {
        write(folder("config") + "/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mail.desktop\n");
    }

private:
    QTemporaryDir root_;
    // Keyed by the address of the literal, not its text, which is enough because the map is only
    // filled and walked.
    std::map<const char*, QByteArray> saved_;
};

TEST(DesktopSchemeHandlersTest, ASchemeCountsWhenAnyListNamesAProgramForIt)
{
    ScopedDesktop desktop;
    EXPECT_FALSE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("mailto")));

    // The cache lies in the second folder of XDG_DATA_DIRS, so the search has to go on past
    // share1. The first query above already answered false for mailto, so this also shows that
    // such an answer is not kept.
    desktop.write(desktop.folder("share2") + "/applications/mimeinfo.cache",
                  "[MIME Cache]\nx-scheme-handler/mailto=mail.desktop;\nx-scheme-handler/line=;\n");
    desktop.write(desktop.folder("config") + "/mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/https=browser.desktop\n");
    EXPECT_TRUE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("mailto")));
    EXPECT_TRUE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("HTTPS")));
    EXPECT_FALSE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("line"))) << "an empty association";
    EXPECT_FALSE(DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("http")));
    EXPECT_FALSE(DesktopSchemeHandlers::hasHandlerForScheme(QString()));

    // The opener follows the lists for a scheme such as line, but a local file needs no entry in
    // them.
    EXPECT_FALSE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("line://msg/text/hello"))));
    EXPECT_TRUE(URLOpener::shared().canOpenURL(QUrl::fromLocalFile(QStringLiteral("/tmp/x.json"))));
}

TEST(DesktopSchemeHandlersTest, TestsAnswerForTheDesktop)
{
    ScopedDesktop desktop;
    // No list names line here, so a true answer can only come from this handler. The call returns
    // the handler it replaces, which must be set again because the opener outlives the test.
    const auto before = URLOpener::shared().setCanOpenHandler(
        [](const QUrl& url) { return url.scheme() == QStringLiteral("line"); });
    EXPECT_TRUE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("line://msg/text/hello"))));
    EXPECT_FALSE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("mailto:"))));
    URLOpener::shared().setCanOpenHandler(before);
    EXPECT_FALSE(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("line://msg/text/hello"))));
}

// One desktop to try: what is installed, set and listed, and whether a mail must then be offered.
struct MailWayCase {
    const char* name;
    QStringList programs; // on the PATH
    std::map<const char*, QString> environment;
    bool mailtoListed;
    bool offered;
};

// A mail is offered when xdg-email has a way to a mail program; without xdg-email, only
// the lists' mailto: program takes the address.
TEST(DesktopMailerTest, MailIsOfferedWhenXdgEmailHasAWayToAMailProgram)
{
    const QString xdgEmail = QStringLiteral("xdg-email");
    // Neighbouring rows mostly differ in one condition, so the name of a failing row points at
    // what decided it. With MAILER "gone:mymail --compose" the first entry is not installed, but
    // the second is found once its option is left aside. With MAILER "gone" the mail is refused
    // although KDE's opener is installed and a mailto: program is listed, because a MAILER that is
    // set rules out the other ways.
    const MailWayCase cases[] = {
        {"nothing", {}, {}, false, false},
        {"no xdg-email, a listed program", {}, {}, true, true},
        {"no xdg-email, MAILER", {"mymail"}, {{"MAILER", "mymail"}}, false, false},
        {"xdg-email alone", {xdgEmail}, {}, false, false},
        {"xdg-email, a listed program", {xdgEmail}, {}, true, true},
        {"the system's hook", {xdgEmail, "xdg-email-hook.sh"}, {}, false, true},
        {"MAILER names an installed program", {xdgEmail, "mymail"}, {{"MAILER", "gone:mymail --compose"}}, false, true},
        {"MAILER is the only way tried",
         {xdgEmail, "kde-open5"},
         {{"MAILER", "gone"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         true,
         false},
        {"KDE's opener",
         {xdgEmail, "kde-open5"},
         {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}},
         false,
         true},
        {"KDE without its opener",
         {xdgEmail, "kde-open"},
         {{"KDE_FULL_SESSION", "true"}, {"KDE_SESSION_VERSION", "6"}},
         false,
         false},
        {"GNOME opens the listed program", {xdgEmail, "gio"}, {{"XDG_CURRENT_DESKTOP", "GNOME"}}, true, true},
        {"GNOME without a listed program", {xdgEmail, "gio"}, {{"XDG_CURRENT_DESKTOP", "GNOME"}}, false, false},
        {"GNOME without an opener", {xdgEmail}, {{"DESKTOP_SESSION", "gnome"}}, true, false},
        {"Xfce's opener", {xdgEmail, "exo-open"}, {{"XDG_CURRENT_DESKTOP", "XFCE"}}, false, true},
        {"Flatpak's portal", {xdgEmail}, {{"XDG_RUNTIME_DIR", "<runtime>"}}, false, true},
        {"a browser the user named", {xdgEmail, "webmail"}, {{"BROWSER", "webmail %s"}}, false, true},
        {"a browser that is not there", {xdgEmail}, {{"BROWSER", "webmail"}}, false, false},
    };
    for (const MailWayCase& c : cases) {
        // Made anew for each row, so that its destructor takes back the variables set below. A row
        // that needs another variable must have it added to the list in ScopedDesktop.
        ScopedDesktop desktop;
        FakeDesktopPrograms programs;
        for (const QString& program : c.programs)
            programs.install(program);
        for (const auto& [variable, value] : c.environment) {
            // The table is built before the desktop exists, so "<runtime>" holds the place of a
            // path known only now. The flatpak-info file in that folder is what makes the row a
            // Flatpak one.
            if (value == QLatin1String("<runtime>")) {
                desktop.write(desktop.folder("runtime") + "/flatpak-info", "[Application]\n");
                qputenv(variable, desktop.folder("runtime").toUtf8());
            } else {
                qputenv(variable, value.toUtf8());
            }
        }
        if (c.mailtoListed)
            desktop.listMailProgram();
        EXPECT_EQ(DesktopMailer::canHandOnMail(), c.offered) << c.name;
        // Both questions are asked of the same desktop, so the general opener cannot promise a
        // mail that the mailer would refuse.
        EXPECT_EQ(URLOpener::shared().canOpenURL(QUrl(QStringLiteral("mailto:"))), c.offered) << c.name;
    }
}

// Turns the callback into a return value by running the main queue until the outcome is there. If
// the wait runs out the result is empty, which equals no Outcome and so fails the comparison. The
// second argument holds a space and a semicolon, which a shell would take apart.
std::optional<DesktopProgram::Outcome> runAndWait(const QString& program)
{
    std::optional<DesktopProgram::Outcome> outcome;
    DesktopProgram::run(program, {QStringLiteral("--flag"), QStringLiteral("a b; c")},
                        [&outcome](DesktopProgram::Outcome answer) { outcome = answer; });
    DispatchQueue::main().runUntil([&] { return outcome.has_value(); }, 5);
    return outcome;
}

TEST(DesktopProgramTest, TheExitStatusTellsWhetherTheRequestWasHandedOn)
{
    using Answer = FakeDesktopPrograms::Answer;
    using Outcome = DesktopProgram::Outcome;
    FakeDesktopPrograms programs;
    programs.install(QStringLiteral("takes"), Answer::Accepts);
    programs.install(QStringLiteral("refuses"), Answer::Refuses);
    EXPECT_EQ(runAndWait(programs.path(QStringLiteral("takes"))), Outcome::HandedOn);
    EXPECT_EQ(programs.waitForArguments(QStringLiteral("takes")), (QStringList{"--flag", "a b; c"}))
        << "the arguments go as they are, through no shell";
    EXPECT_EQ(runAndWait(programs.path(QStringLiteral("refuses"))), Outcome::Refused);
    // This program was never installed, so nothing runs at all, which is told apart from a program
    // that ran and refused.
    EXPECT_EQ(runAndWait(programs.path(QStringLiteral("absent"))), Outcome::NotStarted);
}

TEST(DesktopProgramTest, AHelperStillRunningAfterTheGracePeriodHasHandedItsRequestOn)
{
    FakeDesktopPrograms programs;
    programs.install(QStringLiteral("waits"), FakeDesktopPrograms::Answer::Lingers);
    // Set up before the program is run, so that the grace period passes only when the test
    // advances the time.
    VirtualTime time;
    std::optional<DesktopProgram::Outcome> outcome;
    DesktopProgram::run(programs.path(QStringLiteral("waits")), {},
                        [&outcome](DesktopProgram::Outcome answer) { outcome = answer; });
    // The noted arguments prove that the helper is running; only then may the time move.
    ASSERT_TRUE(programs.waitForArguments(QStringLiteral("waits")));
    DispatchQueue::main().runUntilIdle();
    // The period is passed in two steps, to 0.1 short of its end and then up to it, so both sides
    // of the limit are checked.
    time.advance(DesktopProgram::kGraceSeconds - 0.1);
    DispatchQueue::main().runUntilIdle();
    EXPECT_FALSE(outcome.has_value());
    time.advance(0.1);
    DispatchQueue::main().runUntil([&] { return outcome.has_value(); }, 5);
    EXPECT_EQ(outcome, DesktopProgram::Outcome::HandedOn);
}

// Without a handler the desktop's xdg-open opens the address: a folder goes as its path,
// and its exit status is the answer, so a desktop without a program for it is heard.
TEST(URLOpenerTest, TheDesktopsOpenerAnswersByItsExitStatus)
{
    using Answer = FakeDesktopPrograms::Answer;
    // A local file goes as a plain path with its space kept, while a web address goes in encoded
    // form: "a b" becomes "a%20b".
    const struct {
        Answer answer;
        QUrl url;
        QString argument;
        bool opened;
    } cases[] = {
        {Answer::Accepts, QUrl::fromLocalFile(QStringLiteral("/tmp/a folder")), QStringLiteral("/tmp/a folder"), true},
        {Answer::Refuses, QUrl::fromLocalFile(QStringLiteral("/tmp/a folder")), QStringLiteral("/tmp/a folder"), false},
        {Answer::Refuses, QUrl(QStringLiteral("https://example.test/a b?x=1")),
         QStringLiteral("https://example.test/a%20b?x=1"), false},
    };
    for (const auto& c : cases) {
        FakeDesktopPrograms programs;
        programs.install(QStringLiteral("xdg-open"), c.answer);
        std::optional<bool> opened;
        URLOpener::shared().open(c.url, [&opened](bool answer) { opened = answer; });
        // An assertion, because reading the empty optional below would be undefined.
        ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return opened.has_value(); }, 5));
        EXPECT_EQ(*opened, c.opened) << c.url.toString().toStdString();
        EXPECT_EQ(programs.waitForArguments(QStringLiteral("xdg-open")), QStringList{c.argument});
        // The address is recorded even when the desktop refused it, as the last two rows show.
        EXPECT_EQ(URLOpener::shared().openedURLs().last(), c.url);
    }
}

} // namespace

/*
 * Works out from environment variables, PATH lookups and the association lists whether a mail
 * would find a taker. canHandOnMail() goes through the ways in order and mostly stops at the first
 * that applies, whether its answer is yes or no. desktop() supplies the kind that decides which
 * opener to look for. A generic desktop, or KDE without its opener, ends at the lists and BROWSER.
 */
#include "platform/system/DesktopMailer.h"

#include "platform/system/DesktopSchemeHandlers.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace {

// findExecutable returns an empty string when nothing is found; it also takes an absolute path, so
// a command given that way is checked where it lies.
bool installed(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool anyInstalled(const QStringList& programs)
{
    return std::any_of(programs.begin(), programs.end(), installed);
}

bool mailtoListed()
{
    return DesktopSchemeHandlers::hasHandlerForScheme(QStringLiteral("mailto"));
}

QString desktopFromCurrentDesktop(const QString& current)
{
    if (current == QLatin1String("KDE"))
        return QStringLiteral("kde");
    // GNOME is matched by its beginning, so "GNOME-Classic:GNOME" counts. The other names must be
    // the whole value, deepin in any letter case.
    if (current.startsWith(QLatin1String("GNOME")) || current == QLatin1String("Cinnamon")
        || current == QLatin1String("X-Cinnamon") || current == QLatin1String("MATE")
        || current == QLatin1String("LXDE") || current.compare(QLatin1String("deepin"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("gnome");
    if (current == QLatin1String("XFCE"))
        return QStringLiteral("xfce");
    return {};
}

QString desktopFromSession()
{
    if (!qEnvironmentVariableIsEmpty("KDE_FULL_SESSION"))
        return QStringLiteral("kde");
    // The desktops' own variables are asked before DESKTOP_SESSION, whose value is only compared
    // with a few known session names.
    if (!qEnvironmentVariableIsEmpty("GNOME_DESKTOP_SESSION_ID")
        || !qEnvironmentVariableIsEmpty("MATE_DESKTOP_SESSION_ID"))
        return QStringLiteral("gnome");
    const QString session = qEnvironmentVariable("DESKTOP_SESSION");
    if (session == QLatin1String("gnome") || session == QLatin1String("LXDE") || session == QLatin1String("Lubuntu")
        || session == QLatin1String("MATE"))
        return QStringLiteral("gnome");
    if (session == QLatin1String("xfce") || session == QLatin1String("xfce4")
        || session == QLatin1String("Xfce Session"))
        return QStringLiteral("xfce");
    return {};
}

// The opener of the KDE version running, as xdg-email picks it.
QString kdeOpener()
{
    const QString version = qEnvironmentVariable("KDE_SESSION_VERSION");
    if (version.isEmpty())
        return QStringLiteral("kmailservice");
    // Version 5 gives "kde-open5", while 4 gives plain "kde-open".
    return version == QLatin1String("4") ? QStringLiteral("kde-open") : QStringLiteral("kde-open") + version;
}

} // namespace

bool DesktopMailer::canHandOnMail()
{
    if (!installed(QStringLiteral("xdg-email")))
        return mailtoListed();
    if (installed(QStringLiteral("xdg-email-hook.sh")))
        return true;
    // A MAILER that is set settles the answer: when none of its commands is installed the result
    // is false, even if the lists name a mail program.
    if (!qEnvironmentVariableIsEmpty("MAILER"))
        return namesInstalledCommand(qEnvironmentVariable("MAILER"));
    const QString kind = desktop();
    if (kind == QLatin1String("flatpak"))
        return true;
    // Final for Xfce: without exo-open the answer is no, and neither the lists nor BROWSER are
    // consulted.
    if (kind == QLatin1String("xfce"))
        return installed(QStringLiteral("exo-open"));
    // GIO's opener picks the program from the same lists.
    if (kind == QLatin1String("gnome"))
        return mailtoListed()
            && anyInstalled({QStringLiteral("gio"), QStringLiteral("gvfs-open"), QStringLiteral("gnome-open")});
    // KDE's opener follows the user's choice in its own settings; without it, the generic way.
    if (kind == QLatin1String("kde") && installed(kdeOpener()))
        return true;
    // A browser xdg-email guesses is no mail program; one the user named may be set up for mail.
    return mailtoListed() || namesInstalledCommand(qEnvironmentVariable("BROWSER"));
}

QString DesktopMailer::desktop()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Looked at before the desktop's names, so a sandbox that also carries XDG_CURRENT_DESKTOP=KDE
    // still counts as flatpak.
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/flatpak-info")))
        return QStringLiteral("flatpak");
    QString kind = desktopFromCurrentDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (kind.isEmpty())
        kind = desktopFromSession();
    return kind.isEmpty() ? QStringLiteral("generic") : kind;
}

bool DesktopMailer::namesInstalledCommand(const QString& commands)
{
    for (const QString& command : commands.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Only the first word is looked up, the rest being arguments: "foo --new %s:bar" checks
        // foo, then bar.
        const QString program = command.trimmed().section(QLatin1Char(' '), 0, 0);
        if (!program.isEmpty() && installed(program))
            return true;
    }
    return false;
}

#pragma once

#include <QString>

// Whether the desktop can hand a mail to a mail program. With xdg-email on the PATH, by
// any of the ways that program tries, in its order: a hook script of the system's own,
// the commands in MAILER (when set, the only way it tries), the desktop's own opener
// (KDE, Xfce, a Flatpak sandbox's portal), or else the program the freedesktop.org lists
// name for mailto: addresses and the browsers the user named in BROWSER. Without
// xdg-email a mail goes as a mailto: address, which only the lists' program takes.
// Nothing is run: programs are looked up on the PATH and the lists only read.
class DesktopMailer {
public:
    static bool canHandOnMail();

private:
    // The desktop xdg-email recognises, lower case ("kde", "gnome", "xfce", "flatpak",
    // "generic" when none).
    static QString desktop();
    // Whether a list of commands (MAILER, BROWSER) names one that is on the PATH.
    static bool namesInstalledCommand(const QString& commands);
};

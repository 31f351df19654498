// Shows the emoji picker over an empty screen, for looking at it on a real X server:
//   show_icon_select [--dark] [--history]
// --history starts with a few recently used emoji, so the picker opens on the history.
// Runs in a throw-away home; the language follows KORVANE_LOCALE.
#include "Korvane/editing/IconSelectViewController.h"
#include "Korvane/editing/RecentEmojiList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("KORVANE_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.contains(QStringLiteral("--history")))
        UserDefaults::standardUserDefaults().setStringArray(
            RecentEmojiList::kDefaultsKey,
            {"🎂", "✈️", "❤️", "🏥", "🌙", "☀️", "🍺", "👩‍💻", "🇯🇵", "1️⃣"});
    Window window;
    window.setRootViewController(std::make_unique<ViewController>());
    Window::applyInterfaceStyle(arguments.contains(QStringLiteral("--dark")) ? SystemColor::InterfaceStyle::Dark
                                                                             : SystemColor::InterfaceStyle::Light);
    window.makeKeyAndVisible();
    FloatingPanelViewController::showPanel(IconSelectViewController::viewController(), window.rootViewController())
        ->floatingPanelController()
        ->move(BottomSheetState::Full, true);
    return application.exec();
}

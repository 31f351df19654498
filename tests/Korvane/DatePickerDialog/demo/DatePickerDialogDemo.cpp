// Shows the date dialog over a window, for looking at it on a real X server:
//   datepicker_dialog_demo [--dark] [--rtl] [--no-cancel]
// The texts follow $KORVANE_LOCALE (English or Japanese).

#include "Korvane/DatePickerDialog/DatePickerDialog.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {
struct Texts {
    QString screen, title, done, cancel;
};

Texts textsOfTheLocale()
{
    // Any language other than "ja" falls through to the English texts, so an unexpected locale
    // still gives a complete set.
    if (Bundle::localizationLanguage() == QLatin1String("ja"))
        return {QStringLiteral("2025年6月のカレンダー"), QStringLiteral("日付を選択"), QStringLiteral("OK"),
                QStringLiteral("キャンセル")};
    return {QStringLiteral("The calendar of June 2025"), QStringLiteral("Select date"), QStringLiteral("OK"),
            QStringLiteral("Cancel")};
}

// A screen under the dialog with something to dim.
class BackdropViewController : public ViewController {
public:
    explicit BackdropViewController(QString text) : text_(std::move(text)) {}

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(SystemColor::systemBackground());
        // The view is the label's Qt parent and so deletes it; no pointer is kept here.
        auto* label = new QLabel(text_, view());
        label->setGeometry(20, 60, 350, 40);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, SystemColor::label());
        label->setPalette(palette);
    }

private:
    QString text_;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(QStringLiteral("--rtl")))
        QApplication::setLayoutDirection(Qt::RightToLeft);
    // The style is chosen before the window exists because viewDidLoad() copies
    // SystemColor::label() into a palette once, and the dialog below is also handed its colours at
    // construction.
    Window::applyInterfaceStyle(arguments.contains(QStringLiteral("--dark")) ? SystemColor::InterfaceStyle::Dark
                                                                             : SystemColor::InterfaceStyle::Light);
    const Texts texts = textsOfTheLocale();
    Window window;
    window.setRootViewController(std::make_unique<BackdropViewController>(texts.screen));
    window.makeKeyAndVisible();

    // The last argument is true unless --no-cancel was given, so by default the dialog has its
    // cancel button.
    auto* dialog = new DatePickerDialog(SystemColor::label(), SystemColor::tint(), QFont(), std::nullopt,
                                        !arguments.contains(QStringLiteral("--no-cancel")));
    // The dialog is shown from inside the event loop, since quit() has no effect before exec()
    // runs. The lambda captures main's locals by reference, which holds because main stays in
    // exec() while the timer can fire. The callback ignores the date: any answer, with or without
    // one, ends the demo.
    QTimer::singleShot(100, &window, [&] {
        dialog->show(texts.title, texts.done, texts.cancel, std::nullopt, std::nullopt, std::nullopt,
                     DatePickerMode::Date, [](std::optional<Date>) { QApplication::quit(); });
    });
    return app.exec();
}

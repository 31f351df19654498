#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <functional>

class QLabel;
class Window;

// A notification shown in the window while the application runs: a card at the top with
// the application's name, the title and the body, above every screen. Tapping it runs the
// tap handler and closes it; otherwise it closes itself after kDisplaySeconds. A newer
// banner replaces the one on screen.
class NotificationBanner : public View {
    Q_OBJECT
public:
    static constexpr double kDisplaySeconds = 5;

    static NotificationBanner* show(Window& window, const QString& title, const QString& body,
                                    std::function<void()> tapped);

    QString title() const;
    QString body() const;
    // What a tap does; tests call it as the finger would.
    void tap();

protected:
    void touchesEnded(const Touch& touch) override;

private:
    NotificationBanner(Window& window, const QString& title, const QString& body, std::function<void()> tapped);
    void placeInWindow();
    void close();

    QLabel* appName_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* body_ = nullptr;
    std::function<void()> tapped_;
};

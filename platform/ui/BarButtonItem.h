#pragma once

#include <QObject>
#include <QString>

#include <functional>

// A button of a navigation bar: a title or a bundle image, and an action.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { Plain, Done };
    using Action = std::function<void(BarButtonItem& sender)>;

    static std::unique_ptr<BarButtonItem> withTitle(const QString& title, Style style, Action action);
    // imageName names a bundle image ("<name>.png" or ".svg"); the title stands in for it
    // when there is no such image.
    static std::unique_ptr<BarButtonItem> withImage(const QString& imageName, Style style, Action action);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString imageName() const { return imageName_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // What a tap on the button does.
    void trigger();

signals:
    void changed();

private:
    BarButtonItem(QString title, QString imageName, Style style, Action action);
    QString title_;
    QString imageName_;
    Style style_;
    Action action_;
    bool enabled_ = true;
};

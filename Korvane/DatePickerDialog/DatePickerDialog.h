#pragma once

#include "Korvane/DatePickerDialog/DatePickerMode.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QTransform>

#include <functional>
#include <optional>

class DayPickerView;
class QAbstractAnimation;
class QLabel;
class QPushButton;

// A modal date dialog: over the dimmed key window, a card with a title, a month calendar and
// an OK button (and Cancel, when asked for) grows into view, follows the window when the
// device turns, and hands the chosen date, or none for Cancel, to a callback as it closes.
//
// Once shown, the window owns the dialog; a closed dialog stays in it hidden, with a fresh
// card, and can be shown again. Keep it in a QPointer and reuse it, or deleteLater it.
class DatePickerDialog : public View {
    Q_OBJECT
    Q_PROPERTY(double cardScale READ cardScale WRITE setCardScale)
    Q_PROPERTY(double cardOpacity READ cardOpacity WRITE setCardOpacity)
    Q_PROPERTY(double dimming READ dimming WRITE setDimming)
public:
    using Callback = std::function<void(std::optional<Date>)>;

    static constexpr double kDefaultButtonHeight = 50;
    static constexpr double kDefaultButtonSpacerHeight = 1;
    static constexpr double kDialogMargin = 8;
    static constexpr double kTitleLabelHeight = 30;
    static constexpr double kCornerRadius = 7;
    static constexpr int kDoneButtonTag = 1;
    static constexpr double kPickerWidth = 320;
    static constexpr double kPickerHeight = 360;
    static constexpr double kCardWidth = 2 * kDialogMargin + kPickerWidth;
    static constexpr double kCardHeight = 2 * kDialogMargin + kDefaultButtonHeight + kPickerHeight
        + kDefaultButtonSpacerHeight;
    static constexpr double kFontSize = 18;

    // The title and buttons use the font's face at 18 points; without one, the
    // application's default face.
    DatePickerDialog(const QColor& textColor, const QColor& buttonColor, const std::optional<QFont>& font,
                     const std::optional<Locale>& locale, bool showCancelButton);

    // Lays the dialog over the key window and animates it in. Without a default date the
    // picker starts at the moment of the show; without bounds it has none. The callback
    // replaces the one of an earlier show. Without a key window nothing is shown (logged).
    void show(const QString& title, const QString& doneButtonTitle, const QString& cancelButtonTitle,
              std::optional<Date> defaultDate, std::optional<Date> minimumDate, std::optional<Date> maximumDate,
              DatePickerMode mode, Callback callback);

    View* dialogView() const { return dialogView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    DayPickerView* datePicker() const { return datePicker_; }
    // nullptr without a cancel button.
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* doneButton() const { return doneButton_; }
    bool showCancelButton() const { return showCancelButton_; }

    // The card as drawn: scaled about its centre, and its opacity; the window's dimming.
    QTransform cardTransform() const;
    double cardScale() const { return cardScale_; }
    double cardOpacity() const { return cardOpacity_; }
    double dimming() const { return dimming_; }

protected:
    // Follows the window's new bounds, the card kept centred.
    virtual void deviceOrientationDidChange();
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void setupView();
    void buildContainerView();
    DayPickerView* buildDatePicker();
    void addButtonsTo(View* card);
    QPushButton* makeButton(View* card, const QRectF& frame);
    void buttonTapped(const QPushButton* sender);
    void closeAnimated();
    void configurePicker(Date date, std::optional<Date> minimumDate, std::optional<Date> maximumDate);
    std::optional<Date> pickedDate() const;

    QRectF screenBounds() const;
    QRectF centredCardFrame() const;
    // While rasterized, the card is drawn from a picture of it, scaled and faded.
    void rasterizeCard();
    void showLiveCard();
    void animateCard(double scale, double opacity, double dimming, std::function<void()> completion);
    void setCardScale(double scale);
    void setCardOpacity(double opacity);
    void setDimming(double dimming);

    QColor textColor_;
    QColor buttonColor_;
    QFont font_;
    std::optional<Locale> locale_;
    bool showCancelButton_;

    View* dialogView_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    DayPickerView* datePicker_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* doneButton_ = nullptr;

    Date shownDate_;
    std::optional<Date> minimumDate_;
    std::optional<Date> maximumDate_;
    Callback callback_;

    double cardScale_ = 1;
    double cardOpacity_ = 1;
    double dimming_ = 0;
    QPixmap cardPicture_;
    QPointer<QAbstractAnimation> animation_;
};

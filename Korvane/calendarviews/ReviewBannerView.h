#pragma once

#include "platform/ui/View.h"

class QLabel;
class QPushButton;

// The review banner's card: a question over a "no" and a "yes" button, with a shadow so it
// stands out over the day's note.
class ReviewBannerView : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 124;

    explicit ReviewBannerView(QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QPushButton* noButton() const { return no_; }
    QPushButton* yesButton() const { return yes_; }

private:
    // Colours of the moment (light or dark).
    void applyColors();
    QLabel* label_;
    QPushButton* no_;
    QPushButton* yes_;
};

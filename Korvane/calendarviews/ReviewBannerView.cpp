/*
 * Builds the banner's card in its constructor: the question label sits above a row with the two
 * buttons, and applyColors styles them once they exist. No text and no click handler is set here;
 * the accessors give out the label and the buttons for that.
 */
#include "Korvane/calendarviews/ReviewBannerView.h"

#include "platform/ui/SystemColor.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReviewBannerView::ReviewBannerView(QWidget* parent)
    : View(parent), label_(new QLabel(this)), no_(new QPushButton(this)), yes_(new QPushButton(this))
{
    setCornerRadius(14);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    QFont font = label_->font();
    font.setPixelSize(17);
    font.setBold(true);
    label_->setFont(font);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    // Stretch 1 gives spare height to the question, so the button row keeps its own height at the
    // foot.
    column->addWidget(label_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(no_);
    buttons->addWidget(yes_);
    column->addLayout(buttons);
    applyColors();
}

void ReviewBannerView::applyColors()
{
    setBackgroundColor(SystemColor::secondarySystemBackground);
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::label().name()));
    // The places are border, text and fill, in that order: "no" becomes a tinted outline, "yes" a
    // tint-filled button with white text.
    const QString common = QStringLiteral("QPushButton { min-height: 40px; border-radius: 10px; font-size: 16px;"
                                          " font-weight: bold; border: 1px solid %1; color: %2; background: %3; }");
    const QString tint = SystemColor::tint().name();
    no_->setStyleSheet(common.arg(tint, tint, QStringLiteral("transparent")));
    yes_->setStyleSheet(common.arg(tint, QStringLiteral("white"), tint));
}

/*
 * Builds and lays out a menu row by hand. The base class supplies the title and detail labels, the
 * constructor adds an icon label, and each layout pass places all three from the content view's
 * current size. The detail is fitted first, because its final width decides how much the title
 * gets.
 */
#include "Korvane/drawer/MainMenuCell.h"

#include "platform/ui/BundleImage.h"
#include "platform/ui/FittedText.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TemplateImage.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kInset = 16;
constexpr double kIconGap = 16;
constexpr double kDetailGap = 8;
constexpr double kMinimumDetailScale = 0.7;
}

MainMenuCell::MainMenuCell() : TableViewCell(Style::Value1, kReuseIdentifier), image_(new QLabel(contentView()))
{
    QFont font = textLabel()->font();
    font.setPixelSize(int(kTitleSize));
    textLabel()->setFont(font);
    detailTextLabel()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Kept because each layout overwrites the label's font with the fitted one. Fitting from the
    // label's own font would shrink an already shrunken text further on every pass.
    detailFont_ = detailTextLabel()->font();
    image_->setAlignment(Qt::AlignCenter);
}

void MainMenuCell::setIconName(const QString& name)
{
    iconName_ = name;
    const QPixmap image = BundleImage::named(name);
    // A missing image clears the label, so a reused cell cannot keep the icon of the row it showed
    // before.
    image_->setPixmap(image.isNull()
                          ? QPixmap()
                          : TemplateImage::tinted(image, tintColor())
                                .scaled(int(kIconSize * devicePixelRatioF()), int(kIconSize * devicePixelRatioF()),
                                        Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MainMenuCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double height = contentView()->height();
    const double width = contentView()->width();
    image_->setGeometry(QRectF(kInset, (height - kIconSize) / 2, kIconSize, kIconSize).toRect());
    const double titleLeft = kInset + kIconSize + kIconGap;
    // The detail (the period's figures) is as wide as its text beside the whole title, drawn
    // smaller when the room is short, and only then elided; the title takes what is left.
    const double room = std::max(0.0, width - titleLeft - kInset);
    const QString detail = detailTextLabel()->text();
    const double titleNatural = std::ceil(QFontMetricsF(textLabel()->font()).horizontalAdvance(textLabel()->text()));
    // With a width of 300 the title starts at 56 and the room is 300 - 56 - 16 = 228. A title 120
    // wide leaves 228 - 120 - 8 = 100 for the detail before it has to shrink.
    const FittedText fitted = FittedText::fit(detailFont_, detail, std::max(0.0, room - titleNatural - kDetailGap),
                                              kMinimumDetailScale);
    detailTextLabel()->setFont(fitted.font);
    const double detailWidth =
        detail.isEmpty() ? 0 : std::min(room, std::ceil(QFontMetricsF(fitted.font).horizontalAdvance(detail)) + 1);
    // Without a detail no gap is taken off, so the title gets the whole room.
    const double titleWidth = std::max(0.0, room - detailWidth - (detailWidth > 0 ? kDetailGap : 0));
    textLabel()->setGeometry(QRectF(titleLeft, 0, titleWidth, height).toRect());
    detailTextLabel()->setGeometry(QRectF(width - kInset - detailWidth, 0, detailWidth, height).toRect());
}

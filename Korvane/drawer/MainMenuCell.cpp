#include "Korvane/drawer/MainMenuCell.h"

#include "platform/ui/BundleImage.h"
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
}

MainMenuCell::MainMenuCell() : TableViewCell(Style::Value1, kReuseIdentifier), image_(new QLabel(contentView()))
{
    QFont font = textLabel()->font();
    font.setPixelSize(int(kTitleSize));
    textLabel()->setFont(font);
    detailTextLabel()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    image_->setAlignment(Qt::AlignCenter);
}

void MainMenuCell::setIconName(const QString& name)
{
    iconName_ = name;
    const QPixmap image = BundleImage::named(name);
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
    // The detail (the period's figures) is shown whole, as wide as its text; the title
    // takes what is left.
    const double room = std::max(0.0, width - titleLeft - kInset);
    const QString detail = detailTextLabel()->text();
    const double detailWidth = detail.isEmpty()
        ? 0
        : std::min(room, std::ceil(QFontMetricsF(detailTextLabel()->font()).horizontalAdvance(detail)) + 1);
    const double titleWidth = std::max(0.0, room - detailWidth - (detailWidth > 0 ? kDetailGap : 0));
    textLabel()->setGeometry(QRectF(titleLeft, 0, titleWidth, height).toRect());
    detailTextLabel()->setGeometry(QRectF(width - kInset - detailWidth, 0, detailWidth, height).toRect());
}

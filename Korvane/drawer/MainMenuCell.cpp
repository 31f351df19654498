#include "Korvane/drawer/MainMenuCell.h"

#include "platform/ui/BundleImage.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TemplateImage.h"

#include <QLabel>

namespace {
constexpr double kInset = 16;
constexpr double kIconGap = 16;
constexpr double kDetailWidth = 96;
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
    textLabel()->setGeometry(QRectF(titleLeft, 0, width - titleLeft - kDetailWidth - kInset, height).toRect());
    detailTextLabel()->setGeometry(QRectF(width - kDetailWidth - kInset, 0, kDetailWidth, height).toRect());
}

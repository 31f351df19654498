/*
 * Builds a sheet with a header and a grid of colour buttons, and keeps one colour as the selected
 * one. Each swatch carries its colour as a property, which is how a colour is matched to its
 * button. A tap goes through selectColor(), which stores the colour, restyles the swatches and
 * then tells the delegate; setSelectedColor() does the same without the telling.
 */
#include "platform/ui/ColorPickerViewController.h"

#include "platform/ui/PlatformText.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 12;
constexpr double kSheetHeightShare = 0.5;
const char* const kColorProperty = "swatchColor";

QString swatchStyle(const QColor& color, const QColor& border, int borderWidth)
{
    // The border is written with its alpha, because a transparent colour without it would become
    // solid black.
    return QStringLiteral("QToolButton { background: %1; border: %2px solid %3; border-radius: 4px; }")
        .arg(color.name(QColor::HexRgb))
        .arg(borderWidth)
        .arg(border.name(QColor::HexArgb));
}

} // namespace

ColorPickerViewController::ColorPickerViewController()
{
    setTitle(PlatformText::text(PlatformText::Key::Colors));
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

std::vector<QColor> ColorPickerViewController::offeredColors()
{
    std::vector<QColor> colors;
    // A row of greys from white to black: column 0 gives 255, column 1 gives 255 - 23 = 232 and
    // column 11 gives 0.
    for (int column = 0; column < kColumns; ++column)
        colors.push_back(QColor::fromHsv(0, 0, 255 - column * 255 / (kColumns - 1)));
    // Hue columns from dark to light rows, as the phone's grid.
    const int values[] = {120, 180, 230, 255, 255, 255};
    // Paired with values by row: row 0 is full saturation at value 120, row 5 is saturation 90 at
    // value 255. Hues step by 30 degrees, so column 4 is 120. With the greys that makes 12 + 72 =
    // 84 colours.
    const int saturations[] = {255, 255, 255, 255, 170, 90};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < kColumns; ++column)
            colors.push_back(QColor::fromHsv(column * 360 / kColumns, saturations[row], values[row]));
    }
    return colors;
}

void ColorPickerViewController::setSelectedColor(const QColor& color)
{
    selected_ = color;
    // Before the view is loaded there are no swatches to restyle; viewDidLoad() marks the stored
    // colour once it has made them.
    markSelectedSwatch();
}

void ColorPickerViewController::selectColor(const QColor& color)
{
    setSelectedColor(color);
    if (auto* delegate = delegate_.get())
        delegate->colorPickerViewControllerDidSelectColor(*this);
}

void ColorPickerViewController::finish()
{
    dismissViewControllerAnimated(true, [this] {
        if (auto* delegate = delegate_.get())
            delegate->colorPickerViewControllerDidFinish(*this);
    });
}

QToolButton* ColorPickerViewController::swatchForColor(const QColor& color) const
{
    for (QToolButton* swatch : swatches_) {
        // Compares plain RGB values, since the swatches are made from HSV and QColor's own
        // equality also compares the colour model. Alpha is ignored.
        if (swatch->property(kColorProperty).value<QColor>().rgb() == color.rgb())
            return swatch;
    }
    return nullptr;
}

void ColorPickerViewController::viewDidLoad()
{
    // A clear screen-sized view whose lower part is the sheet; the screen above shows through.
    auto* outer = new QVBoxLayout(view());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    auto* sheet = new View(view());
    sheet->setBackgroundColor(SystemColor::secondarySystemBackground);
    sheet->setCornerRadius(12);
    // On a screen 800 high the sheet is at least 400 high.
    sheet->setMinimumHeight(int(Screen::mainBoundsSize().height() * kSheetHeightShare));
    outer->addWidget(sheet);

    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 12, 16, 24);
    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(title(), sheet);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, SystemColor::label());
    heading->setPalette(palette);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* done = new QPushButton(PlatformText::text(PlatformText::Key::Done), sheet);
    done->setFlat(true);
    palette = done->palette();
    palette.setColor(QPalette::ButtonText, SystemColor::tint());
    done->setPalette(palette);
    header->addWidget(heading, 1);
    header->addWidget(done);
    column->addLayout(header);
    connect(done, &QPushButton::clicked, this, [this] { finish(); });

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const std::vector<QColor> colors = offeredColors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        auto* swatch = new QToolButton(sheet);
        swatch->setProperty(kColorProperty, colors[i]);
        swatch->setMinimumSize(24, 24);
        swatch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The colour is copied into the handler because the list is gone by the time of a tap.
        connect(swatch, &QToolButton::clicked, this, [this, color = colors[i]] { selectColor(color); });
        // Swatch 25 lands in row 2, column 1.
        grid->addWidget(swatch, int(i) / kColumns, int(i) % kColumns);
        swatches_.push_back(swatch);
    }
    column->addLayout(grid, 1);
    markSelectedSwatch();
}

void ColorPickerViewController::markSelectedSwatch()
{
    for (QToolButton* swatch : swatches_) {
        const QColor color = swatch->property(kColorProperty).value<QColor>();
        const bool chosen = color.rgb() == selected_.rgb();
        swatch->setStyleSheet(
            swatchStyle(color, chosen ? SystemColor::label() : QColor(Qt::transparent), chosen ? 3 : 0));
    }
}

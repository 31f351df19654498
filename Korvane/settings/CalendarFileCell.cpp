/*
 * Fills and lays out a settings row that holds a caption, a wrapped file path and two flat
 * buttons. The texts and the enabled state of the buttons come from configure(), while
 * layoutSubviews() places everything by fixed heights measured from the cell's top and bottom.
 * Colours are style sheets, set in the constructor and again when the interface style changes.
 */
#include "Korvane/settings/CalendarFileCell.h"

#include "platform/ui/SystemColor.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kInset = 16;
constexpr int kCaptionHeight = 36;
constexpr int kButtonHeight = 36;
constexpr int kPathPixelSize = 13;

QPushButton* makeButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    return button;
}
} // namespace

CalendarFileCell::CalendarFileCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      path_(new QLabel(contentView())),
      showInFolder_(makeButton(contentView())),
      copyPath_(makeButton(contentView()))
{
    // Plain text keeps a path that contains characters such as < or & from being read as markup.
    path_->setTextFormat(Qt::PlainText);
    path_->setWordWrap(true);
    path_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = path_->font();
    font.setPixelSize(kPathPixelSize);
    path_->setFont(font);
    applyColors();
}

void CalendarFileCell::configure(const QString& caption, const QString& path, const QString& withoutPath)
{
    textLabel()->setText(caption);
    // A path has no spaces to break at: a zero-width space after each slash lets it wrap
    // between folders; copying takes the path itself, not the label.
    path_->setText(path.isEmpty() ? withoutPath : QString(path).replace(QLatin1Char('/'), QStringLiteral("/\u200B")));
    showInFolder_->setEnabled(!path.isEmpty());
    copyPath_->setEnabled(!path.isEmpty());
    setNeedsLayout();
}

void CalendarFileCell::layoutSubviews()
{
    // The base layout runs first, so the caption's geometry set below is the one that stays.
    TableViewCell::layoutSubviews();
    const int width = contentView()->width() - 2 * kInset;
    textLabel()->setGeometry(kInset, 0, width, kCaptionHeight);
    // In a cell 140 high the buttons start at 100, which leaves the path 64 between the caption
    // and the buttons.
    const int buttonsTop = height() - kButtonHeight - 4;
    path_->setGeometry(kInset, kCaptionHeight, width, buttonsTop - kCaptionHeight);
    // The buttons share the row, each as wide as its title allows.
    const int half = width / 2;
    showInFolder_->setGeometry(kInset, buttonsTop, half, kButtonHeight);
    copyPath_->setGeometry(kInset + half, buttonsTop, width - half, kButtonHeight);
}

void CalendarFileCell::interfaceStyleDidChange()
{
    TableViewCell::interfaceStyleDidChange();
    applyColors();
}

// A style sheet holds the colours as fixed text, so it must be rebuilt to follow a change of
// style.
void CalendarFileCell::applyColors()
{
    // HexArgb keeps the colour's alpha, which the plain name() would drop.
    path_->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::secondaryLabel().name(QColor::HexArgb)));
    const QString buttonStyle = QStringLiteral("QPushButton { color: %1; font-size: 15px; border: none; }"
                                               " QPushButton:disabled { color: %2; }")
                                    .arg(SystemColor::tint().name(), SystemColor::systemGray().name());
    showInFolder_->setStyleSheet(buttonStyle);
    copyPath_->setStyleSheet(buttonStyle);
}

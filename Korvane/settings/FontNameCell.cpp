/*
 * Shows a font's name in that font and, at each layout, starts again from the full size and
 * shrinks it until the wrapped name fits the row.
 */
#include "Korvane/settings/FontNameCell.h"

#include <QFontMetrics>
#include <QLabel>

#include <limits>

namespace {
// Below this a name stops being a preview of its font.
constexpr double kSmallestPointSize = 11;
constexpr double kPointSizeStep = 0.5;
// The space kept above and below the name.
constexpr int kVerticalPadding = 4;

bool fitsIn(const QFont& font, const QString& text, const QSize& room)
{
    // The height is left open to learn what the wrapped text needs. A single word wider than the
    // room cannot wrap, so the width is tested as well.
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), std::numeric_limits<int>::max()),
                                                         Qt::TextWordWrap, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}
}

FontNameCell::FontNameCell(const QString& reuseIdentifier) : TableViewCell(Style::Default, reuseIdentifier)
{
    textLabel()->setWordWrap(true);
}

void FontNameCell::setFontName(const QString& name, const std::optional<QFont>& face)
{
    if (face) {
        face_ = *face;
    } else {
        face_ = font();
        face_.setPixelSize(17);
    }
    textLabel()->setText(name);
    textLabel()->setFont(face_);
    setNeedsLayout();
}

void FontNameCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    QLabel& title = *textLabel();
    const QSize room(title.width(), title.height() - 2 * kVerticalPadding);
    // A font sized in pixels reports a point size of -1, so the plain font keeps its 17 pixels and
    // is not fitted.
    if (room.width() <= 0 || room.height() <= 0 || face_.pointSizeF() <= 0)
        return;
    QFont font = face_;
    font.setPointSizeF(kFullPointSize);
    // From 20 down to 11 this takes at most 18 steps; a name still too large then stays at 11.
    while (!fitsIn(font, title.text(), room) && font.pointSizeF() > kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - kPointSizeStep);
    if (font != title.font())
        title.setFont(font);
}

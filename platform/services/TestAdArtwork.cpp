/*
 * Paints placeholder ads in two layouts, a banner strip and a full-screen page, around a shared
 * badge. Each layout measures the badge first, places it, and then sets its own font and pen for
 * the text. The badge drawing changes the painter's font, pen, brush and render hint, so both
 * layouts wrap their work in save and restore.
 */
#include "platform/services/TestAdArtwork.h"

#include "platform/ui/PlatformText.h"
#include "platform/ui/SystemColor.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
const QColor kBadgeFill(0xfb, 0xbc, 0x04);
const QColor kBadgeText(0x20, 0x21, 0x24);
struct BannerColors {
    QColor fill, edge, text;
};
// A banner lies in the screen's flow, so it takes the screen's light or dark look.
BannerColors bannerColors()
{
    if (SystemColor::isDark())
        return {QColor(0x20, 0x21, 0x24), QColor(0x3c, 0x40, 0x43), QColor(0xe8, 0xea, 0xed)};
    return {QColor(0xf1, 0xf3, 0xf4), QColor(0xda, 0xdc, 0xe0), QColor(0x3c, 0x40, 0x43)};
}
const QColor kFullScreenFill(0x20, 0x21, 0x24);
const QColor kFullScreenText(0xe8, 0xea, 0xed);
const QColor kFullScreenDetail(0x9a, 0xa0, 0xa6);

// Starts from the painter's current font and so keeps its family. Setting the weight each time
// matters: the text after a badge would otherwise inherit the badge's bold.
QFont fontOfPixelSize(const QPainter& painter, int pixelSize, bool bold = false)
{
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
}

QString TestAdArtwork::formatName(AdFormat format)
{
    switch (format) {
    case AdFormat::Banner: return PlatformText::text(PlatformText::Key::TestAdBanner);
    case AdFormat::Interstitial: return PlatformText::text(PlatformText::Key::TestAdInterstitial);
    case AdFormat::AppOpen: return PlatformText::text(PlatformText::Key::TestAdAppOpen);
    }
    return {};
}

void TestAdArtwork::drawBanner(QPainter& painter, const QRectF& rect)
{
    constexpr double kMargin = 10;
    const BannerColors colors = bannerColors();
    painter.save();
    painter.fillRect(rect, colors.fill);
    painter.setPen(colors.edge);
    painter.drawLine(rect.topLeft(), rect.topRight());
    constexpr int kBadgePixelSize = 13;
    const QSizeF badge = badgeSize(painter, kBadgePixelSize);
    drawBadge(painter, QRectF(QPointF(rect.left() + kMargin, rect.center().y() - badge.height() / 2), badge),
              kBadgePixelSize);
    painter.setFont(fontOfPixelSize(painter, 14));
    painter.setPen(colors.text);
    // The text starts one margin after the badge: in a banner 320 wide from 0 with a badge of 60,
    // it runs from 80 to 310.
    const QRectF textRect = rect.adjusted(kMargin * 2 + badge.width(), 0, -kMargin, 0);
    const QString text = QStringLiteral("%1 · %2 × %3")
                             .arg(formatName(AdFormat::Banner))
                             .arg(qRound(rect.width()))
                             .arg(qRound(rect.height()));
    // Elided with the metrics of the font just set, so a narrow banner shortens the text instead
    // of cutting through a letter.
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, textRect.width()));
    painter.restore();
}

void TestAdArtwork::drawFullScreen(QPainter& painter, const QRectF& rect, AdFormat format, const QString& adUnitID)
{
    constexpr double kMargin = 24;
    painter.save();
    painter.fillRect(rect, kFullScreenFill);
    const double middle = rect.center().y();
    constexpr int kBadgePixelSize = 28;
    const QSizeF badge = badgeSize(painter, kBadgePixelSize);
    // Everything is placed from the vertical middle. In a rectangle from 0 to 800 the badge is
    // centred on 330, the title fills 370 to 406, and the details start at 414 with 386 left to
    // the bottom.
    drawBadge(painter, QRectF(QPointF(rect.center().x() - badge.width() / 2, middle - 70 - badge.height() / 2), badge),
              kBadgePixelSize);

    const double columnWidth = rect.width() - 2 * kMargin;
    painter.setPen(kFullScreenText);
    painter.setFont(fontOfPixelSize(painter, 24, true));
    painter.drawText(QRectF(rect.left() + kMargin, middle - 30, columnWidth, 36), Qt::AlignCenter, formatName(format));
    painter.setPen(kFullScreenDetail);
    painter.setFont(fontOfPixelSize(painter, 13));
    painter.drawText(QRectF(rect.left() + kMargin, middle + 14, columnWidth, rect.bottom() - middle - 14),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     adUnitID + QStringLiteral("\n\n") + PlatformText::text(PlatformText::Key::TestAdNothingSent));
    painter.restore();
}

QSizeF TestAdArtwork::badgeSize(const QPainter& painter, int pixelSize)
{
    const QFontMetricsF metrics(fontOfPixelSize(painter, pixelSize, true));
    // The padding grows with the text: at 28 pixels it adds 14 on the left and right and 7 above
    // and below.
    return {metrics.horizontalAdvance(PlatformText::text(PlatformText::Key::TestAd)) + pixelSize,
            metrics.height() + pixelSize / 2.0};
}

void TestAdArtwork::drawBadge(QPainter& painter, const QRectF& badge, int pixelSize)
{
    // This has to be the bold font that badgeSize measured, or the text would no longer fit its
    // padding.
    painter.setFont(fontOfPixelSize(painter, pixelSize, true));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBadgeFill);
    painter.drawRoundedRect(badge, pixelSize / 4.0, pixelSize / 4.0);
    painter.setPen(kBadgeText);
    painter.drawText(badge, Qt::AlignCenter, PlatformText::text(PlatformText::Key::TestAd));
}

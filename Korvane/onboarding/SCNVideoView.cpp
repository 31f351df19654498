/*
 * Paints the latest frame of the player it owns. A new frame makes the player emit a signal, which
 * marks the view for redrawing; drawRect then fetches the frame and videoRect places it. The
 * content mode is translated once into a gravity, which is what the placement reads.
 */
#include "Korvane/onboarding/SCNVideoView.h"

#include <QPainter>

SCNVideoView::SCNVideoView(QWidget* parent) : View(parent)
{
    setBackgroundColor(std::nullopt);
}

void SCNVideoView::setVideoPlayer(std::unique_ptr<SCNVideoPlayer> player)
{
    if (player == videoPlayer_)
        return;
    videoPlayer_ = std::move(player);
    // A null player is allowed and leaves just the background to be drawn.
    if (videoPlayer_)
        connect(videoPlayer_.get(), &SCNVideoPlayer::videoFrameChanged, this, [this] { setNeedsDisplay(); });
    setNeedsDisplay();
}

void SCNVideoView::setContentMode(ContentMode mode)
{
    contentMode_ = mode;
    switch (mode) {
    case ContentMode::ScaleAspectFit: gravity_ = VideoGravity::ResizeAspect; break;
    case ContentMode::ScaleAspectFill: gravity_ = VideoGravity::ResizeAspectFill; break;
    default: gravity_ = VideoGravity::Resize; break;
    }
    setNeedsDisplay();
}

QRectF SCNVideoView::videoRect(const QSizeF& frameSize) const
{
    const QRectF area = bounds();
    if (gravity_ == VideoGravity::Resize || frameSize.isEmpty())
        return area;
    // A 360 by 640 frame in a 360 by 544 area becomes 306 by 544 at x = 27 when fitted. When
    // filling, it stays 360 by 640 and starts at y = -48.
    const Qt::AspectRatioMode mode = gravity_ == VideoGravity::ResizeAspect ? Qt::KeepAspectRatio
                                                                            : Qt::KeepAspectRatioByExpanding;
    QRectF placed(QPointF(), frameSize.scaled(area.size(), mode));
    placed.moveCenter(area.center());
    return placed;
}

void SCNVideoView::drawRect(QPainter& painter, const QRectF& rect)
{
    View::drawRect(painter, rect);
    if (!videoPlayer_ || videoPlayer_->currentFrame().isNull())
        return;
    const QImage frame = videoPlayer_->currentFrame();
    painter.save();
    // An aspect-fill rectangle can reach beyond the view, so the overhang is cut off here.
    painter.setClipRect(bounds());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(videoRect(frame.size()), frame);
    painter.restore();
}

#pragma once

#include "Korvane/onboarding/SCNVideoPlayer.h"
#include "platform/ui/View.h"

#include <memory>

// The surface a video player's frames are shown on, scaled by the content mode: aspect
// fit, aspect fill, or stretched for any other mode. The view owns its player.
class SCNVideoView : public View {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill };
    enum class VideoGravity { Resize, ResizeAspect, ResizeAspectFill };

    explicit SCNVideoView(QWidget* parent = nullptr);

    SCNVideoPlayer* videoPlayer() const { return videoPlayer_.get(); }
    // Keeps a player other than the current one and shows its frames.
    void setVideoPlayer(std::unique_ptr<SCNVideoPlayer> player);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    VideoGravity videoGravity() const { return gravity_; }
    // Where a frame of the size lies in the view under the gravity.
    QRectF videoRect(const QSizeF& frameSize) const;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    std::unique_ptr<SCNVideoPlayer> videoPlayer_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    VideoGravity gravity_ = VideoGravity::Resize;
};

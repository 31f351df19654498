/*
 * Builds the full-window screen of a test ad: a view paints the placeholder picture and carries a
 * close button at its top right. The button comes into being in loadView(), so closeButton() loads
 * the view before it returns the pointer. A tap goes through closeTapped() to the close handler,
 * which receives this screen; dismissing it is left to that handler.
 */
#include "platform/services/FullScreenAdViewController.h"

#include "platform/services/TestAdArtwork.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QPushButton>

namespace {
constexpr double kCloseButtonMargin = 12;
constexpr double kCloseButtonHeight = 36;

class FullScreenAdView : public View {
public:
    FullScreenAdView(AdFormat format, QString adUnitID, QPushButton* closeButton)
        : format_(format), adUnitID_(std::move(adUnitID)), closeButton_(closeButton)
    {
        addSubview(closeButton_);
    }

protected:
    void drawRect(QPainter& painter, const QRectF& /*rect*/) override
    {
        TestAdArtwork::drawFullScreen(painter, bounds(), format_, adUnitID_);
    }

    void layoutSubviews() override
    {
        // At least 72 wide (36 * 2); the 0 leaves the height out, since it is fixed below.
        const QSize size = closeButton_->sizeHint().expandedTo(QSize(qRound(kCloseButtonHeight * 2), 0));
        // In a view 400 wide, a button 90 wide starts at 400 - 12 - 90 = 298.
        closeButton_->setGeometry(qRound(bounds().width() - kCloseButtonMargin) - size.width(),
                                  qRound(kCloseButtonMargin), size.width(), qRound(kCloseButtonHeight));
    }

private:
    AdFormat format_;
    QString adUnitID_;
    QPushButton* closeButton_;
};
}

FullScreenAdViewController::FullScreenAdViewController(AdFormat format, QString adUnitID)
    : format_(format), adUnitID_(std::move(adUnitID))
{
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

QPushButton* FullScreenAdViewController::closeButton()
{
    loadViewIfNeeded();
    return closeButton_;
}

void FullScreenAdViewController::loadView()
{
    closeButton_ = new QPushButton(QStringLiteral("✕  ") + PlatformText::text(PlatformText::Key::Close));
    closeButton_->setCursor(Qt::PointingHandCursor);
    // The 18px radius is half of kCloseButtonHeight and gives round ends, so change the two
    // together.
    closeButton_->setStyleSheet(QStringLiteral("QPushButton { color: #202124; background-color: #e8eaed; border: none;"
                                               " border-radius: 18px; padding: 0 14px; font-size: 15px; }"));
    setView(new FullScreenAdView(format_, adUnitID_, closeButton_));
    connect(closeButton_, &QPushButton::clicked, this, &FullScreenAdViewController::closeTapped);
}

void FullScreenAdViewController::closeTapped()
{
    // Disabled before the handler runs, so a second click cannot call it again.
    closeButton_->setEnabled(false);
    if (closeHandler_)
        closeHandler_(*this);
}

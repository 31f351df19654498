/*
 * Runs a panel that lives inside a bottom sheet. The panel first owns its sheet; showing it turns
 * this round, so that the sheet owns the panel and the panel keeps only a plain reference for
 * later calls. Layout starts in the panel's root view, which has the owner size the content area
 * before its contents are placed. Drags come back through the sheet's delegate calls, and one that
 * ends anywhere but at full height dismisses the panel.
 */
#include "Korvane/editing/FloatingPanelViewController.h"

#include "platform/ui/SystemColor.h"
#include "platform/ui/Window.h"

class FloatingPanelViewController::PanelView : public View {
public:
    explicit PanelView(FloatingPanelViewController* owner) : owner_(owner) {}

protected:
    void layoutSubviews() override
    {
        // The order matters: the first call sets the content height and frame that the second can
        // build on.
        owner_->viewWillLayoutSubviews();
        owner_->layoutContentView();
    }

private:
    FloatingPanelViewController* owner_;
};

FloatingPanelViewController::FloatingPanelViewController() : ownedSheet_(std::make_unique<BottomSheetController>())
{
    // Taken before ownership moves away in showPanel, so the panel can still reach its sheet
    // afterwards.
    sheet_ = ownedSheet_.get();
    ownedSheet_->setDelegate(this);
    ownedSheet_->setRemovalInteractionEnabled(true);
}

FloatingPanelViewController::~FloatingPanelViewController() = default;

void FloatingPanelViewController::loadView()
{
    auto* panel = new PanelView(this);
    // Raised above the screen under it, as dark mode shows what lies on top.
    panel->setBackgroundColor(SystemColor::isDark() ? SystemColor::secondarySystemBackground()
                                                    : SystemColor::systemBackground());
    setView(panel);
    contentView_ = new View(panel);
    auto* handle = new ButterflyHandleView(contentView_);
    handle->setTapAction([this] { butterflyHandleTapped(); });
    // This sets only the direction. A new handle counts as spread and stays flat until it is
    // folded below.
    setButterflyHandle(handle);
    // As a handle woken from a scene: folded, at rest.
    handle->fold();
}

void FloatingPanelViewController::viewDidLoad()
{
    setupSurfaceView();
    if (sheet_)
        sheet_->setGrabberHandleHidden(true);
}

void FloatingPanelViewController::setButterflyHandle(ButterflyHandleView* handle)
{
    butterflyHandle_ = handle;
    if (handle)
        handle->setDirection(ButterflyHandleView::Direction::bottom);
}

void FloatingPanelViewController::viewWillLayoutSubviews()
{
    // The content ends above the key window's bottom inset: a view 600 high with an inset of 34
    // leaves 566. Without a key window it takes the full height. The panel's background still
    // fills the whole view.
    contentHeight_ = view()->height();
    if (const Window* key = Window::keyWindow())
        contentHeight_ -= key->safeAreaInsets().bottom();
    contentView_->setFrame(QRectF(0, 0, view()->width(), contentHeight_));
    if (butterflyHandle_)
        butterflyHandle_->setFrame(QRectF(0, 0, view()->width(), kHandleHeight));
}

FloatingPanelViewController* FloatingPanelViewController::showPanel(std::unique_ptr<FloatingPanelViewController> panel,
                                                                    ViewController* parent)
{
    FloatingPanelViewController* shown = panel.get();
    // The sheet is taken out of the panel before it receives the panel; otherwise each would own
    // the other and neither would be freed.
    std::unique_ptr<BottomSheetController> sheet = std::move(shown->ownedSheet_);
    // A panel can be shown once, since its sheet is gone after that. On this return the panel
    // passed in is destroyed, so the caller must not use it any more.
    if (!sheet || !parent)
        return nullptr;
    // The view is loaded first, so that a scroll view created along with it exists when the sheet
    // is told to track it.
    shown->loadViewIfNeeded();
    sheet->setContentViewController(std::move(panel));
    sheet->track(shown->scrollView());
    BottomSheetController::addPanel(std::move(sheet), parent);
    return shown;
}

void FloatingPanelViewController::setupSurfaceView()
{
    if (!sheet_)
        return;
    View* surface = sheet_->surfaceView();
    // The surface gets no colour of its own, so the panel's background is what shows. Clipping
    // then cuts that background to the rounded corners.
    surface->setBackgroundColor(std::nullopt);
    surface->setCornerRadius(layoutInfo_.cornerRadius());
    surface->setClipsToBounds(true);
}

void FloatingPanelViewController::dismissPanel()
{
    // The panel hears of the dismissal first, while it is still in place.
    panelWillDismiss();
    removePanel();
}

void FloatingPanelViewController::removePanel()
{
    if (sheet_)
        sheet_->removePanelFromParent(true);
}

const BottomSheetLayout& FloatingPanelViewController::layoutForBottomSheet(BottomSheetController&)
{
    // Returned by reference, so the layout has to live as long as the panel.
    return layoutInfo_;
}

void FloatingPanelViewController::bottomSheetWillBeginDragging(BottomSheetController&)
{
    if (butterflyHandle_)
        butterflyHandle_->flatten();
}

void FloatingPanelViewController::bottomSheetWillEndDragging(BottomSheetController&, BottomSheetState target)
{
    if (target != BottomSheetState::Full)
        dismissPanel();
}

void FloatingPanelViewController::bottomSheetDidRemove(BottomSheetController&)
{
    // Covers removals that the sheet carries out without dismissPanel being called.
    panelWillDismiss();
}

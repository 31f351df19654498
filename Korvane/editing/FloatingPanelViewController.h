#pragma once

#include "Korvane/editing/ButterflyHandleView.h"
#include "Korvane/editing/MyFloatingPanelLayout.h"
#include "platform/ui/BottomSheetController.h"
#include "platform/ui/BottomSheetControllerDelegate.h"
#include "platform/ui/ViewController.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <memory>

// The base screen of the application's bottom sheets. Its view is the sheet's content: a
// content view with the drag handle at its top, under which subclasses put their own views
// (laid out in layoutContentView). The sheet goes by the handle, by a drag that does not end
// at full, or by the subclass's own buttons (dismissPanel); however it goes, the screen hears
// panelWillDismiss afterwards, so subclasses save their content there and in dismissPanel.
class FloatingPanelViewController : public ViewController, public BottomSheetControllerDelegate {
    Q_OBJECT
public:
    // The band at the top of the content that holds the handle.
    static constexpr double kHandleHeight = 24;

    FloatingPanelViewController();
    ~FloatingPanelViewController() override;

    const MyFloatingPanelLayout& layoutInfo() const { return layoutInfo_; }
    // The sheet; nullptr once it has been removed.
    BottomSheetController* floatingPanelController() const { return sheet_; }
    // The scroll view the sheet tracks: set it before the panel is shown.
    QAbstractScrollArea* scrollView() const { return scrollView_; }
    void setScrollView(QAbstractScrollArea* scrollView) { scrollView_ = scrollView; }
    ButterflyHandleView* butterflyHandle() const { return butterflyHandle_; }
    // Also points the handle's folded chevron down.
    void setButterflyHandle(ButterflyHandleView* handle);
    View* contentView() const { return contentView_; }
    // The content's height as of the last layout pass (800 before the first).
    double contentHeight() const { return contentHeight_; }

    // Puts the panel into its sheet, which tracks scrollView, and the sheet above everything
    // in parent's view, hidden; the caller then moves it to full. From here on the parent owns
    // the sheet and the sheet the panel, until the sheet is removed.
    static FloatingPanelViewController* showPanel(std::unique_ptr<FloatingPanelViewController> panel,
                                                  ViewController* parent);
    // The sheet's surface: clear, with the layout's rounded corners, clipping its content.
    virtual void setupSurfaceView();
    // panelWillDismiss, then the sheet's removal.
    virtual void dismissPanel();
    virtual void panelWillDismiss() {}
    void butterflyHandleTapped() { dismissPanel(); }

    const BottomSheetLayout& layoutForBottomSheet(BottomSheetController& sheet) override;
    void bottomSheetWillBeginDragging(BottomSheetController& sheet) override;
    void bottomSheetWillEndDragging(BottomSheetController& sheet, BottomSheetState target) override;
    void bottomSheetDidRemove(BottomSheetController& sheet) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    // Every layout pass: the content is as tall as the view, less the key window's bottom
    // safe-area inset.
    virtual void viewWillLayoutSubviews();
    // Places the subclass's views inside contentView, after its height is known.
    virtual void layoutContentView() {}
    // Takes the sheet away, animated (asking again does nothing).
    void removePanel();

private:
    class PanelView;
    MyFloatingPanelLayout layoutInfo_;
    std::unique_ptr<BottomSheetController> ownedSheet_; // until the panel is shown
    QPointer<BottomSheetController> sheet_;
    QPointer<QAbstractScrollArea> scrollView_;
    QPointer<ButterflyHandleView> butterflyHandle_;
    QPointer<View> contentView_;
    double contentHeight_ = 800;
};

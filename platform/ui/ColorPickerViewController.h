#pragma once

#include "platform/ui/ColorPickerViewControllerDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QColor>

#include <vector>

class QToolButton;

// The system colour picker: a sheet of colour swatches over the lower part of the screen
// that presented it, which stays usable above. Each pick is reported at once (the sheet
// stays open); Done closes the sheet and then reports the end. Presenter records it, so a
// test finds it among the presented screens and picks a colour as the user would.
class ColorPickerViewController : public ViewController {
    Q_OBJECT
public:
    ColorPickerViewController();

    ColorPickerViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ColorPickerViewControllerDelegate* delegate) { delegate_ = delegate; }
    QColor selectedColor() const { return selected_; }
    // Shows the colour as chosen without reporting it (what the presenter passes in).
    void setSelectedColor(const QColor& color);

    // The user picks a colour: shown as chosen and reported to the delegate.
    void selectColor(const QColor& color);
    // The user taps Done: the sheet closes, then the delegate hears the end.
    void finish();

    // Every colour the sheet offers, row by row.
    static std::vector<QColor> offeredColors();
    QToolButton* swatchForColor(const QColor& color) const;

protected:
    void viewDidLoad() override;

private:
    void markSelectedSwatch();
    WeakDelegate<ColorPickerViewControllerDelegate> delegate_;
    QColor selected_ = Qt::white;
    std::vector<QToolButton*> swatches_;
};

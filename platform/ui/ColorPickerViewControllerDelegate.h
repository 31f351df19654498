#pragma once

class ColorPickerViewController;

// Hears the colour picker: every colour the user picks, and the picker closing.
class ColorPickerViewControllerDelegate {
public:
    virtual ~ColorPickerViewControllerDelegate() = default;
    virtual void colorPickerViewControllerDidSelectColor(ColorPickerViewController&) {}
    virtual void colorPickerViewControllerDidFinish(ColorPickerViewController&) {}
};

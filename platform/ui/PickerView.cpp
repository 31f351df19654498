/*
 * Keeps a row of wheels in step with a data source and a delegate. A reload matches the number of
 * wheels to the component count and refills their titles; layout then splits the width evenly
 * among them. A wheel's signal and turnToRow both end in userSelected, which tells the delegate,
 * while selectRow bypasses it.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/PickerWheelView.h"

PickerView::PickerView(QWidget* parent) : View(parent)
{
    setMinimumHeight(int(PickerWheelView::kRowHeight * PickerWheelView::kVisibleRows));
}

QSize PickerView::sizeHint() const
{
    return {320, int(PickerWheelView::kRowHeight * PickerWheelView::kVisibleRows)};
}

void PickerView::reloadAllComponents()
{
    const int components = dataSource_ ? dataSource_->numberOfComponentsInPickerView(*this) : 0;
    while (int(wheels_.size()) > components) {
        PickerWheelView* gone = wheels_.back();
        // Hidden at once but destroyed later from the event loop, so a reload started from within
        // this wheel's own signal does not delete it in mid-call.
        gone->hide();
        gone->deleteLater();
        wheels_.pop_back();
    }
    while (int(wheels_.size()) < components) {
        auto* wheel = new PickerWheelView(this);
        // Wheels come and go only at the back, so the captured index stays right for the wheel's
        // whole life.
        const int component = int(wheels_.size());
        connect(wheel, &PickerWheelView::selectedRowChanged, this,
                [this, component](int row) { userSelected(row, component); });
        wheel->show();
        wheels_.push_back(wheel);
    }
    for (int component = 0; component < components; ++component) {
        QStringList titles;
        const int rows = dataSource_->pickerViewNumberOfRowsInComponent(*this, component);
        for (int row = 0; row < rows; ++row)
            titles << (delegate_ ? delegate_->pickerViewTitleForRow(*this, row, component).value_or(QString())
                                 : QString());
        // The wheel keeps its selected row, clamped to the new titles, and emits nothing if that
        // moves it.
        wheels_[size_t(component)]->setTitles(titles);
    }
    setNeedsLayout();
}

PickerWheelView* PickerView::wheel(int component) const
{
    return component >= 0 && component < numberOfComponents() ? wheels_[size_t(component)] : nullptr;
}

int PickerView::selectedRowInComponent(int component) const
{
    const PickerWheelView* shown = wheel(component);
    return shown ? shown->selectedRow() : -1;
}

void PickerView::selectRow(int row, int component, bool)
{
    if (PickerWheelView* shown = wheel(component))
        shown->selectRow(row);
}

void PickerView::turnToRow(int row, int component)
{
    PickerWheelView* shown = wheel(component);
    // A row out of range is dropped, where the wheel itself would clamp it. The delegate is told
    // even when the row was already chosen.
    if (!shown || row < 0 || row >= shown->titles().size())
        return;
    shown->selectRow(row);
    userSelected(row, component);
}

void PickerView::userSelected(int row, int component)
{
    if (delegate_)
        delegate_->pickerViewDidSelectRow(*this, row, component);
}

void PickerView::layoutSubviews()
{
    if (wheels_.empty())
        return;
    const double width = bounds().width() / double(wheels_.size());
    for (size_t component = 0; component < wheels_.size(); ++component)
        wheels_[component]->setFrame(QRectF(width * double(component), 0, width, bounds().height()));
}

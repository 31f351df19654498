#pragma once

#include "platform/ui/View.h"

#include <QString>

class QLabel;
class QToolButton;

// A row of a table view: a text and a detail text (placed by the cell style), an
// accessory mark and, while the table is editing, its delete and reorder controls.
class TableViewCell : public View {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Subtitle };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    explicit TableViewCell(Style style = Style::Default, const QString& reuseIdentifier = {});

    QString reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const QString& identifier) { reuseIdentifier_ = identifier; }
    QLabel* textLabel() const { return text_; }
    QLabel* detailTextLabel() const { return detail_; }
    // Where subclasses put their own subviews.
    View* contentView() const { return content_; }
    AccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(AccessoryType type);
    // A control at the row's right end (a switch, a button), which the cell takes over; it
    // is shown instead of the accessory mark.
    QWidget* accessoryView() const { return accessoryView_; }
    void setAccessoryView(QWidget* view);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    // Called by the table before a cell is handed out again.
    virtual void prepareForReuse();

    // Editing controls shown by the table; both are nullptr while not editing.
    QToolButton* deleteControl() const { return deleteControl_; }
    QToolButton* deleteConfirmationButton() const { return deleteConfirmation_; }
    QWidget* reorderControl() const { return reorderControl_; }
    void setEditingControls(bool deletable, bool movable, const QString& deleteTitle);

protected:
    void layoutSubviews() override;
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void interfaceStyleDidChange() override;

private:
    void applyColors();
    void elideTitleTo(int width);
    Style style_;
    QString reuseIdentifier_;
    View* content_;
    QLabel* text_;
    // The title as given and as shown, when the row's width made it end in "…".
    QString wholeTitle_;
    QString shownTitle_;
    QLabel* detail_;
    AccessoryType accessory_ = AccessoryType::None;
    QWidget* accessoryView_ = nullptr;
    bool selected_ = false;
    QToolButton* deleteControl_ = nullptr;
    QToolButton* deleteConfirmation_ = nullptr;
    QWidget* reorderControl_ = nullptr;
};

#pragma once

#include "platform/ui/View.h"

#include <QStringList>

// One column of a picker wheel: titles stacked vertically, the chosen one in the band at
// the middle. The finger drags the column and it settles on the nearest row; a tap on a
// row above or below the band turns to it; the mouse wheel turns it a row per notch.
class PickerWheelView : public View {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 32;
    static constexpr int kVisibleRows = 5;

    explicit PickerWheelView(QWidget* parent = nullptr);

    QStringList titles() const { return titles_; }
    void setTitles(const QStringList& titles);
    int selectedRow() const { return selected_; }
    // Shows the row as chosen without telling anyone (what code sets).
    void selectRow(int row);
    // Where the row's title shows, in the view's coordinates, while nothing drags.
    QRectF rectForRow(int row) const;

signals:
    // The user turned the wheel to another row.
    void selectedRowChanged(int row);

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled() override;
    void wheelEvent(QWheelEvent* event) override;
    QSize sizeHint() const override;

private:
    int clampedRow(int row) const;
    void settleOn(int row);

    QStringList titles_;
    int selected_ = 0;
    double dragOffset_ = 0;
    double pressY_ = 0;
    bool dragging_ = false;
};

#pragma once

#include <QLabel>

// A weekday name over the month grid. It lies on the grid's header band and slides with
// its page, so it paints its whole area itself; its colours are the system's, read at each
// paint, so a theme switch recolours it without a relabel.
class KVNWeekdayLabel : public QLabel {
    Q_OBJECT
public:
    explicit KVNWeekdayLabel(QWidget* parent = nullptr);

    // 1 = Sunday ... 7 = Saturday; it chooses the text colour.
    qint64 weekday() const { return weekday_; }
    void setWeekday(qint64 weekday);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applySystemColors();

    qint64 weekday_ = 1;
};

#pragma once

#include "platform/ui/TableViewCell.h"

#include <QFont>

#include <optional>

// A row of the font list: the font's name drawn in the font itself. A name too long for one
// line at the full size takes two lines, at the largest size at which both fit the row, so
// the whole name shows however long the font calls itself.
class FontNameCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 64;
    static constexpr double kFullPointSize = 20;

    explicit FontNameCell(const QString& reuseIdentifier);

    // The name in `face` (any size), or in the list's plain font when the face is missing.
    void setFontName(const QString& name, const std::optional<QFont>& face);

protected:
    void layoutSubviews() override;

private:
    QFont face_;
};

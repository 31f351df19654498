#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class QPushButton;

// The row that tells where the mirrored calendar lives: its caption, the file's path (or
// why there is none) and two buttons under it, one that shows the file's folder in the
// desktop's file manager and one that copies the path.
class CalendarFileCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 140;

    explicit CalendarFileCell(const QString& reuseIdentifier);

    QLabel* pathLabel() const { return path_; }
    QPushButton* showInFolderButton() const { return showInFolder_; }
    QPushButton* copyPathButton() const { return copyPath_; }
    // The path, or with none the text that stands in its place and both buttons off.
    void configure(const QString& caption, const QString& path, const QString& withoutPath);

protected:
    void layoutSubviews() override;
    void interfaceStyleDidChange() override;

private:
    void applyColors();

    QLabel* path_;
    QPushButton* showInFolder_;
    QPushButton* copyPath_;
};

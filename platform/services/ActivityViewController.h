#pragma once

#include "platform/ui/TitledButtons.h"
#include "platform/ui/ViewController.h"

#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <variant>
#include <vector>

class QLabel;
class QPushButton;

// The share sheet: a panel at the foot of the window that lists what is handed over (a
// text, a file address, an image) and offers what a desktop can do with it. "Save to…"
// opens a file dialog that does not block and writes the item there; "Copy" puts the items
// on the clipboard; "Cancel" closes the sheet. The completion handler runs once the sheet
// has gone, with completed true only after a save or a copy. Presenter records the sheet
// like any presented screen, so a test finds it and taps its buttons by their titles.
class ActivityViewController : public ViewController {
    Q_OBJECT
public:
    using Item = std::variant<QString, QUrl, QImage>;
    using CompletionHandler = std::function<void(const QString& activityType, bool completed)>;

    static inline const QString kActivityTypeSaveToFile = QStringLiteral("save-to-file");
    static inline const QString kActivityTypeCopy = QStringLiteral("copy");

    explicit ActivityViewController(std::vector<Item> items);

    const std::vector<Item>& activityItems() const { return items_; }
    void setCompletionWithItemsHandler(CompletionHandler handler) { completion_ = std::move(handler); }

    // The button showing title, or nullptr.
    QPushButton* buttonWithTitle(const QString& title);
    // Taps the button showing title as a user would; false when there is none.
    bool tapButtonWithTitle(const QString& title);
    // The open "Save to…" dialog, or nullptr.
    QFileDialog* saveDialog() const { return saveDialog_; }
    // The reason the last save failed, shown in the sheet; empty when none did.
    QString errorText() const;

protected:
    void loadView() override;

private:
    void addItemRows(QWidget* panel);
    void addButton(QWidget* panel, const QString& title, std::function<void()> action, bool bold);
    void openSaveDialog();
    void saveTo(const QString& path);
    void copyToClipboard();
    void finish(const QString& activityType, bool completed);
    // The item a save writes: the first file, else the first image, else the texts.
    QString suggestedFileName() const;
    bool writeItem(const QString& path, QString* error) const;

    std::vector<Item> items_;
    CompletionHandler completion_;
    TitledButtons buttons_;
    QPointer<QFileDialog> saveDialog_;
    QLabel* error_ = nullptr;
    bool finished_ = false;
};

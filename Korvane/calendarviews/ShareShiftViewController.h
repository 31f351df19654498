#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QString>

class BarButtonItem;
class PickerView;
class QLabel;
class QPushButton;

// Sends the owner's shifts of one month as a share file: the user turns a year wheel
// (2014 to 2063) and a month wheel, and Send writes the file to the temporary folder and
// offers it with a short message on the share sheet. A completed share is logged and
// closes the screen; a cancelled one keeps it open for another month.
//
// Scene "ShareShiftViewController" at the top of "ShareShiftNavigationController", which
// the segue "KVNSegueModalSendShift" presents; the presenting screen sets year and month
// while preparing for it.
class ShareShiftViewController : public ViewController, public PickerViewDataSource, public PickerViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("ShareShiftViewController");
    static inline const QString kNavigationSceneIdentifier = QStringLiteral("ShareShiftNavigationController");
    static inline const QString KVNSegueModalSendShift = QStringLiteral("KVNSegueModalSendShift");
    static constexpr qint64 kFirstYear = 2014;
    static constexpr int kYearCount = 50;

    // Registers the scenes and the segue in the storyboard "Main" (once).
    static void registerScene();
    // The share file's name for a person and month, with the separators and parent
    // references a name could carry replaced, so the file stays in the temporary folder.
    static QString shareFileName(const QString& ownerName, qint64 year, qint64 month);

    ShareShiftViewController();

    qint64 year() const { return year_; }
    void setYear(qint64 year) { year_ = year; }
    qint64 month() const { return month_; }
    void setMonth(qint64 month) { month_ = month; }

    PickerView* yearMonthPicker() const { return yearMonthPicker_; }
    QPushButton* sendButton() const { return sendButton_; }
    QLabel* yearMonthPickerLabel() const { return yearMonthPickerLabel_; }
    QLabel* footerLabel() const { return footerLabel_; }
    BarButtonItem* cancelButtonItem() const { return cancelButtonItem_; }

    void cancelButtonTapped();
    void sendButtonTapped();

    int numberOfComponentsInPickerView(PickerView& pickerView) override;
    int pickerViewNumberOfRowsInComponent(PickerView& pickerView, int component) override;
    std::optional<QString> pickerViewTitleForRow(PickerView& pickerView, int row, int component) override;
    void pickerViewDidSelectRow(PickerView& pickerView, int row, int component) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    // Writes the month's file and offers it on the share sheet.
    virtual void send();

private:
    void presentShareSheet(const QString& path);

    qint64 year_ = 0;
    qint64 month_ = 0;
    PickerView* yearMonthPicker_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QLabel* yearMonthPickerLabel_ = nullptr;
    QLabel* footerLabel_ = nullptr;
    BarButtonItem* cancelButtonItem_ = nullptr;
};

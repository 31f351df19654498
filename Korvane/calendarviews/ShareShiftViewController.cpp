/*
 * Lets the user pick a year and a month on two wheels and turns that month into a file for the
 * share sheet. year_ and month_ are the shared state: the presenter sets them, viewDidLoad places
 * the wheels by them, a turned wheel writes them back, and send reads them. send stops with an
 * error message when there is nothing to export or the file can't be written; otherwise
 * presentShareSheet takes over with the path. The year and month must be set before the view
 * loads, because the wheels are placed just once.
 */
#include "Korvane/calendarviews/ShareShiftViewController.h"

#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/services/AppLinks.h"
#include "Korvane/services/FirebaseUtil.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/services/ActivityViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/WrappedLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>

namespace {

// The wheels' positions from left to right. The row counts, the titles, the first selection and
// the handling of a turn go by these two numbers, so they must stay below the component count of
// 2.
constexpr int kYearComponent = 0;
constexpr int kMonthComponent = 1;

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

QString localized(const char* key)
{
    return ViewControllerConveniences::localized(key);
}

} // namespace

void ShareShiftViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Storyboard& board = mainStoryboard();
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<ShareShiftViewController>(); });
        board.registerScene(kNavigationSceneIdentifier, [] {
            // The inner scene is looked up when the navigation scene is built, so each
            // presentation gets a new controller.
            return std::make_unique<DefaultNavigationController>(
                mainStoryboard().instantiateViewControllerWithIdentifier(kSceneIdentifier));
        });
        board.registerSegue(KVNSegueModalSendShift, kNavigationSceneIdentifier, Storyboard::SegueKind::Modal);
    });
}

QString ShareShiftViewController::shareFileName(const QString& ownerName, qint64 year, qint64 month)
{
    // Parent references go first, then the separators one by one. For "A/B..C", year 2026 and
    // month 3, the name passes through "A/B_C" to "A_B_C" and gives "Shifts-A_B_C-2026-3.json". A
    // single dot stays, and the month is not padded to two digits.
    QString safeName = ownerName;
    safeName.replace(QStringLiteral(".."), QStringLiteral("_"));
    for (const QChar separator : {QChar(u'/'), QChar(u'\\'), QChar(u'\0')})
        safeName.replace(separator, QLatin1Char('_'));
    return QStringLiteral("Shifts-%1-%2-%3.json").arg(safeName).arg(year).arg(month);
}

ShareShiftViewController::ShareShiftViewController()
{
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

void ShareShiftViewController::loadView()
{
    auto* content = new View;
    content->setBackgroundColor(SystemColor::systemBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 24, 20, 32);
    column->setSpacing(12);
    yearMonthPickerLabel_ = WrappedLabel::make(QString(), 17, false, SystemColor::label(), content);
    yearMonthPicker_ = new PickerView(content);
    footerLabel_ = WrappedLabel::make(QString(), 13, false, SystemColor::secondaryLabel(), content);
    sendButton_ = new QPushButton(content);
    const QColor fill = SystemColor::tint();
    sendButton_->setStyleSheet(QStringLiteral("QPushButton { min-height: 44px; border: none; border-radius: 10px;"
                                              " font-size: 17px; font-weight: bold; color: %1;"
                                              " background-color: %2; }")
                                   .arg(ReadableColor::textOn(fill).name(), fill.name()));
    // With the screen as context object, Qt drops the connection when the screen is destroyed, so
    // the captured pointer isn't used after that.
    connect(sendButton_, &QPushButton::clicked, this, [this] { sendButtonTapped(); });
    column->addWidget(yearMonthPickerLabel_);
    column->addWidget(yearMonthPicker_);
    column->addWidget(footerLabel_);
    // The stretch takes the spare height and holds the send button at the bottom.
    column->addStretch(1);
    column->addWidget(sendButton_);
    setView(content);
}

void ShareShiftViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(localized("SendToShiftTable"));
    auto cancel = BarButtonItem::withTitle(localized("Cancel"), BarButtonItem::Style::Plain,
                                           [this](BarButtonItem&) { cancelButtonTapped(); });
    // The plain pointer is taken before the move, since the local cancel is empty afterwards and
    // the navigation item holds the button.
    cancelButtonItem_ = cancel.get();
    navigationItem().setLeftBarButtonItem(std::move(cancel));
    sendButton_->setText(localized("Send"));
    yearMonthPickerLabel_->setText(localized("SelectExchangeMonth"));
    // The wheels need their source before the reload, and their rows before one can be selected.
    yearMonthPicker_->setDataSource(this);
    yearMonthPicker_->setDelegate(this);
    yearMonthPicker_->reloadAllComponents();
    // Months count from 1 and rows from 0, while years count from kFirstYear: March 2026 selects
    // month row 2 and year row 12.
    yearMonthPicker_->selectRow(int(month_ - 1), kMonthComponent, false);
    yearMonthPicker_->selectRow(int(year_ - kFirstYear), kYearComponent, false);
    footerLabel_->setText(localized("ShareShiftDescription"));
}

int ShareShiftViewController::numberOfComponentsInPickerView(PickerView&)
{
    return 2;
}

int ShareShiftViewController::pickerViewNumberOfRowsInComponent(PickerView&, int component)
{
    switch (component) {
    case kYearComponent: return kYearCount;
    case kMonthComponent: return 12;
    default: return 0;
    }
}

std::optional<QString> ShareShiftViewController::pickerViewTitleForRow(PickerView&, int row, int component)
{
    switch (component) {
    case kYearComponent: return QString::number(kFirstYear + row);
    case kMonthComponent: return QString::number(row + 1);
    default: return std::nullopt;
    }
}

// Reverses the mapping used for the first selection: month row 2 stores 3, year row 12 stores
// 2026. Both fields therefore hold real calendar numbers, which send can pass on as they are.
void ShareShiftViewController::pickerViewDidSelectRow(PickerView&, int row, int component)
{
    if (component == kMonthComponent)
        month_ = row + 1;
    else if (component == kYearComponent)
        year_ = kFirstYear + row;
}

void ShareShiftViewController::cancelButtonTapped()
{
    dismissViewControllerAnimated(true);
}

void ShareShiftViewController::sendButtonTapped()
{
    send();
}

void ShareShiftViewController::send()
{
    const auto dataController = KVNDataController::dataController();
    KVNUser* owner = dataController->defaultUser();
    const auto document = dataController->getJsonDataAtMonth(int(month_), int(year_));
    // Both are needed further down, the owner for the file name and the document for the contents,
    // so this test must come before either is dereferenced. A missing one ends the send with the
    // screen still open.
    if (!owner || !document) {
        ProgressHUD::showErrorWithStatus(localized("NoShiftEvents"));
        return;
    }
    // A file that could not be written is never offered: the sheet would hand on an
    // older export of the same month, or nothing.
    const QString path = FileManager::temporaryDirectory() + QLatin1Char('/')
        + shareFileName(owner->name(), year_, month_);
    QString error;
    if (!FileManager::writeAtomically(path, *document, &error)) {
        Log::warning(QStringLiteral("The share file could not be written: ") + error);
        ProgressHUD::showErrorWithStatus(localized("ShareFileNotWritten"));
        return;
    }
    presentShareSheet(path);
}

void ShareShiftViewController::presentShareSheet(const QString& path)
{
    const QString message = localized("ShareShiftMailDescription").arg(AppLinks::productWebPage());
    auto sheet = std::make_unique<ActivityViewController>(
        std::vector<ActivityViewController::Item>{QUrl::fromLocalFile(path), message});
    // The handler can run after the screen has gone, so it holds a guarded pointer and tests it
    // before use instead of capturing this.
    sheet->setCompletionWithItemsHandler(
        [screen = QPointer<ShareShiftViewController>(this)](const QString&, bool completed) {
            if (!completed || !screen)
                return;
            FirebaseUtil::logEventShareWithItemID(QStringLiteral("shifts"));
            screen->dismissViewControllerAnimated(true);
        });
    presentViewController(std::move(sheet), true);
}

/*
 * Builds the share sheet and carries out its choices. loadView lays out the item rows and buttons,
 * and each button leads to the save dialog, the clipboard or straight to finish. A save goes on
 * from the dialog's fileSelected signal to saveTo and writeItem; a failure is shown in the panel
 * and leaves the sheet open for another try. Cancel, a copy and a successful save all end in
 * finish, which dismisses the sheet and then reports to the completion handler.
 */
#include "platform/services/ActivityViewController.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/UnbrokenText.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WrappedLabel.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 374;
constexpr int kThumbnailHeight = 96;

// The pointer leads into items itself, so it holds only while that vector is unchanged.
template <class T>
const T* firstItemOf(const std::vector<ActivityViewController::Item>& items)
{
    for (const auto& item : items) {
        if (const T* value = std::get_if<T>(&item))
            return value;
    }
    return nullptr;
}

// Files and images are skipped; without texts the result is empty, which copyToClipboard takes as
// no text to offer.
QString joinedTexts(const std::vector<ActivityViewController::Item>& items)
{
    QStringList texts;
    for (const auto& item : items) {
        if (const auto* text = std::get_if<QString>(&item))
            texts << *text;
    }
    return texts.join(QLatin1Char('\n'));
}

QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent)
{
    QLabel* shown = WrappedLabel::make(text, pixelSize, false, color, parent);
    // The column has no side margins, so that the buttons' separator lines reach the panel's
    // edges; the labels bring their own inset.
    shown->setContentsMargins(16, 0, 16, 0);
    return shown;
}

// What a long text shows in the sheet: its first lines, enough to recognise it.
QString preview(const QString& text)
{
    constexpr int kMaxLines = 4;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only line breaks in the text count, not wrapped lines: a text of five lines shows four and
    // then "…".
    if (lines.size() <= kMaxLines)
        return text;
    lines = lines.mid(0, kMaxLines);
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n…");
}

View* roundedBox(QWidget* parent)
{
    auto* box = new View(parent);
    box->setBackgroundColor(SystemColor::secondarySystemBackground);
    box->setCornerRadius(14);
    box->setFixedWidth(kPanelWidth);
    return box;
}

void sizeToContent(View* box)
{
    // The height of wrapped labels depends on the width, so the size hint alone may not fit them;
    // the height is taken again at the panel's fixed width.
    box->adjustSize();
    if (box->hasHeightForWidth())
        box->resize(kPanelWidth, box->heightForWidth(kPanelWidth));
}

// The format follows the suffix of the chosen name: "a.JPG" is written as jpg, while "a.xyz" or a
// name without a suffix gets PNG data under the name as it is. An image that cannot be encoded
// gives empty bytes, which writeItem treats as a failure.
QByteArray encodedImage(const QImage& image, const QString& path)
{
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? data : QByteArray();
}

} // namespace

ActivityViewController::ActivityViewController(std::vector<Item> items) : items_(std::move(items))
{
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

QPushButton* ActivityViewController::buttonWithTitle(const QString& title)
{
    // The buttons are made in loadView, so a search before the sheet is shown has to load the view
    // first.
    loadViewIfNeeded();
    return buttons_.withTitle(title);
}

bool ActivityViewController::tapButtonWithTitle(const QString& title)
{
    loadViewIfNeeded();
    return buttons_.tap(title);
}

QString ActivityViewController::errorText() const
{
    // The label does not exist until the view is loaded.
    return error_ ? error_->text() : QString();
}

void ActivityViewController::loadView()
{
    // A dimmed cover holding the panel, so the screen below takes no taps while it is up.
    auto* cover = new View;
    cover->setBackgroundColor(QColor(0, 0, 0, 90));
    setView(cover);

    View* panel = roundedBox(cover);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(10);
    addItemRows(panel);
    error_ = label(QString(), 13, SystemColor::systemRed(), panel);
    // A hidden label takes no room in the layout, so the panel is first sized without it; saveTo
    // sizes it again when an error appears.
    error_->hide();
    column->addWidget(error_);
    addButton(
        panel, PlatformText::text(PlatformText::Key::SaveTo), [this] { openSaveDialog(); }, false);
    addButton(
        panel, PlatformText::text(PlatformText::Key::Copy), [this] { copyToClipboard(); }, false);
    sizeToContent(panel);

    View* cancelBox = roundedBox(cover);
    new QVBoxLayout(cancelBox);
    cancelBox->layout()->setContentsMargins(0, 0, 0, 0);
    addButton(
        cancelBox, PlatformText::text(PlatformText::Key::Cancel), [this] { finish(QString(), false); }, true);
    sizeToContent(cancelBox);

    // Placed on a cover of the opening size; both boxes stay at the bottom as the cover takes
    // the window's height.
    cover->setFrame(QRectF(0, 0, Window::kWidth, Window::kHeight));
    // Measured from the bottom up, which is why both boxes are sized beforehand: with a cancel box
    // 48 high, its top is 64 above the window's bottom, and the panel ends 8 above that.
    const int x = (Window::kWidth - kPanelWidth) / 2;
    const int cancelTop = Window::kHeight - 16 - cancelBox->height();
    cancelBox->setFrame(QRectF(x, cancelTop, kPanelWidth, cancelBox->height()));
    panel->setFrame(QRectF(x, cancelTop - 8 - panel->height(), kPanelWidth, panel->height()));
    for (View* box : {cancelBox, panel})
        box->setAutoresizingMask(View::FlexibleTopMargin);
}

void ActivityViewController::addItemRows(QWidget* panel)
{
    // The cast relies on loadView having given the panel its QVBoxLayout before this call.
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    for (const auto& item : items_) {
        if (const auto* text = std::get_if<QString>(&item)) {
            column->addWidget(label(UnbrokenText::addressesKeptWhole(preview(*text)), 13, SystemColor::label(), panel));
        } else if (const auto* url = std::get_if<QUrl>(&item)) {
            // A local file shows its name alone, any other address in full.
            const QString name = url->isLocalFile() ? QFileInfo(url->toLocalFile()).fileName() : url->toString();
            QLabel* file = label(name, 15, SystemColor::label(), panel);
            QFont font = file->font();
            font.setBold(true);
            file->setFont(font);
            column->addWidget(file);
        } else if (const auto* image = std::get_if<QImage>(&item); image && !image->isNull()) {
            // Reached only by images that are not null. The height is counted in pixels: at a
            // device pixel ratio of 2 the image is scaled to 192 of them.
            auto* thumbnail = new QLabel(panel);
            thumbnail->setPixmap(QPixmap::fromImage(
                image->scaledToHeight(kThumbnailHeight * image->devicePixelRatio(), Qt::SmoothTransformation)));
            thumbnail->setAlignment(Qt::AlignCenter);
            column->addWidget(thumbnail);
        }
    }
}

// The panel needs its layout before this is called. The button is also added to buttons_, where
// buttonWithTitle and tapButtonWithTitle look it up.
void ActivityViewController::addButton(QWidget* panel, const QString& title, std::function<void()> action, bool bold)
{
    auto* button = new QPushButton(title, panel);
    button->setFlat(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-top: 1px solid %1; padding: 13px; font-size: 17px;"
                       " color: %2; %3 }")
            .arg(SystemColor::separator().name(QColor::HexArgb), SystemColor::tint().name(),
                 bold ? QStringLiteral("font-weight: bold;") : QString()));
    connect(button, &QPushButton::clicked, this, std::move(action));
    buttons_.add(button);
    panel->layout()->addWidget(button);
}

void ActivityViewController::openSaveDialog()
{
    // One dialog at a time. The pointer turns null by itself once a closed dialog has been
    // deleted, so a later tap opens a new one.
    if (saveDialog_) {
        saveDialog_->raise();
        return;
    }
    // The dialog shows its working folder for a folder that is not there: the user's
    // documents folder is made first, the home folder taken when it cannot be.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    auto* dialog = new QFileDialog(view()->window(), PlatformText::text(PlatformText::Key::SaveTo),
                                   folder + QLatin1Char('/') + suggestedFileName());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog: the same on every desktop, and one a test can drive.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog does not send fileSelected, so the sheet simply stays open.
    connect(dialog, &QFileDialog::fileSelected, this, &ActivityViewController::saveTo);
    saveDialog_ = dialog;
    // Returns at once; the chosen path arrives later in saveTo.
    dialog->open();
}

void ActivityViewController::saveTo(const QString& path)
{
    QString error;
    if (!writeItem(path, &error)) {
        error_->setText(PlatformText::text(PlatformText::Key::SaveFailed).arg(error));
        error_->show();
        View* panel = static_cast<View*>(error_->parentWidget());
        // Read before the panel is resized, so that it grows upwards and keeps its distance from
        // the cancel box: a panel from 400 to 700 that grows by 30 then starts at 370.
        const double bottom = panel->frame().bottom();
        sizeToContent(panel);
        panel->setFrame(QRectF(panel->frame().x(), bottom - panel->height(), kPanelWidth, panel->height()));
        return;
    }
    finish(kActivityTypeSaveToFile, true);
    ProgressHUD::showSuccessWithStatus(
        PlatformText::text(PlatformText::Key::SavedTo).arg(QDir::toNativeSeparators(path)));
}

void ActivityViewController::copyToClipboard()
{
    // Texts, addresses and an image go into one set of data, so the program pasted into can take
    // the kind it understands.
    auto data = std::make_unique<QMimeData>();
    const QString text = joinedTexts(items_);
    if (!text.isEmpty())
        data->setText(text);
    QList<QUrl> urls;
    for (const auto& item : items_) {
        if (const auto* url = std::get_if<QUrl>(&item))
            urls << *url;
    }
    if (!urls.isEmpty())
        data->setUrls(urls);
    // The clipboard data has room for one image, so only the first is copied.
    if (const QImage* image = firstItemOf<QImage>(items_))
        data->setImageData(*image);
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data.release());
    finish(kActivityTypeCopy, true);
}

void ActivityViewController::finish(const QString& activityType, bool completed)
{
    // A second tap while the sheet is being dismissed must not report a second result.
    if (finished_)
        return;
    finished_ = true;
    if (saveDialog_)
        saveDialog_->close();
    // Copied into the callback, which therefore does not touch the sheet when it runs after the
    // dismissal.
    auto completion = completion_;
    dismissViewControllerAnimated(true, [completion, activityType, completed] {
        if (completion)
            completion(activityType, completed);
    });
}

// Takes the kinds in the same order as writeItem, so that the suggested name suits what is
// written.
QString ActivityViewController::suggestedFileName() const
{
    if (const QUrl* url = firstItemOf<QUrl>(items_))
        return QFileInfo(url->path()).fileName();
    if (firstItemOf<QImage>(items_))
        return QStringLiteral("Image.png");
    return QStringLiteral("Text.txt");
}

bool ActivityViewController::writeItem(const QString& path, QString* error) const
{
    QByteArray data;
    // A file wins over an image, and an image over texts. An address that is not local is not
    // fetched: the save fails with the address as its reason.
    if (const QUrl* url = firstItemOf<QUrl>(items_)) {
        QString refused;
        const std::optional<QByteArray> source = url->isLocalFile()
            ? FileManager::readRegularFile(url->toLocalFile(), FileManager::kLargestHomeFileBytes, &refused)
            : std::nullopt;
        // Tests whether there was a result, not whether it holds bytes, so empty contents are not
        // a failure in themselves.
        if (!source) {
            *error = refused.isEmpty() ? url->toString() : refused;
            return false;
        }
        data = *source;
    } else if (const QImage* image = firstItemOf<QImage>(items_)) {
        data = encodedImage(*image, path);
        if (data.isEmpty()) {
            *error = QFileInfo(path).fileName();
            return false;
        }
    } else {
        data = joinedTexts(items_).toUtf8();
    }
    int systemErrno = 0;
    if (FileManager::writeAtomically(path, data, nullptr, &systemErrno))
        return true;
    *error = SystemErrorText::reasonForWriting(systemErrno, path);
    return false;
}

/*
 * Drives the share sheet as a user would: it presents items in a window, presses buttons by their
 * titles and checks what was saved, copied or reported. The fixture's completion handler fills
 * outcome_, so an empty outcome_ means that the sheet has not reported yet. Presenting and closing
 * pass through the main queue, so the tests drain it or wait for the sheet to go before they look
 * at results. The Japanese tests set their locale before the sheet is built and look its buttons
 * up by the translated titles.
 */
#include "platform/services/ActivityViewController.h"

#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Held in an optional by the fixture, which keeps "not reported yet" apart from "reported as not
// completed".
struct Outcome {
    QString activityType;
    bool completed = false;
};

// A window with the sheet presented over it; the outcome is filled in once the sheet has gone.
class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without animations the sheet comes and goes without timed steps for the tests to wait
        // through.
        ViewAnimation::setAnimationsEnabled(false);
        window_ = showWindow(std::make_unique<ViewController>());
        // A home of the test's own, without a documents folder yet.
        qputenv("HOME", folder_.filePath(QStringLiteral("home")).toUtf8());
    }
    void TearDown() override { qputenv("HOME", home_); }

    // Hands the sheet over to the presenter and returns a plain pointer to it, or null if no sheet
    // is on top after the queue has drained. The tests stop using that pointer once sheetGone() is
    // true.
    ActivityViewController* present(std::vector<ActivityViewController::Item> items)
    {
        auto sheet = std::make_unique<ActivityViewController>(std::move(items));
        sheet->setCompletionWithItemsHandler([this](const QString& type, bool completed) {
            outcome_ = Outcome{type, completed};
        });
        window_->rootViewController()->presentViewController(std::move(sheet), true);
        DispatchQueue::main().runUntilIdle();
        return Presenter::shared().topPresented<ActivityViewController>();
    }

    // Waits for the sheet to leave the presenter, since closing need not be finished when a button
    // press returns.
    bool sheetGone()
    {
        return settle([] { return Presenter::shared().topPresented<ActivityViewController>() == nullptr; });
    }

    // Each call overwrites the same file, so a loop gets fresh contents under an unchanged name.
    // That name is also the text the sheet is expected to show for the file.
    QString writeSource(const QByteArray& bytes)
    {
        const QString path = folder_.filePath(QStringLiteral("Shifts-A-2024-3.json"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    std::unique_ptr<Window> window_;
    std::optional<Outcome> outcome_;
    QTemporaryDir folder_;
    // Read while the fixture is constructed, before SetUp() changes the variable, so TearDown()
    // can put the earlier value back for later tests in this process.
    const QByteArray home_ = qgetenv("HOME");
};

// A file that cannot be opened reads as empty, so a save that wrote nothing fails the content
// check of its case and does not stop the test program.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The dialog's save button, as the user presses it (the file dialog hides accept()).
void accept(QDialog* dialog)
{
    // The call is virtual, so the file dialog's own accept() still runs, reached through the base
    // class where it is public.
    dialog->accept();
}

// Collects the texts of the labels a user can see. Hidden and blank labels are left out, and
// button titles do not count because buttons are not labels.
QStringList shownTexts(ActivityViewController* sheet)
{
    QStringList texts;
    for (QLabel* label : sheet->view()->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

TEST_F(ShareSheetTest, ListsItsItemsAndOffersSaveCopyAndCancel)
{
    ActivityViewController* sheet = present({QUrl::fromLocalFile(writeSource("[]")), QStringLiteral("Made with care")});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(shownTexts(sheet),
              (QStringList{QStringLiteral("Shifts-A-2024-3.json"), QStringLiteral("Made with care")}));
    for (const char* title : {"Save to…", "Copy", "Cancel"})
        EXPECT_NE(sheet->buttonWithTitle(QString::fromUtf8(title)), nullptr) << title;
}

// One round of the save test. The items come from a function because a case may need the path of
// the source file, which is written anew for each round; the last field judges the bytes found at
// the target.
struct SaveCase {
    const char* name;
    std::function<std::vector<ActivityViewController::Item>(const QString& source)> items;
    const char* target;
    std::function<bool(const QByteArray& written)> holdsTheItem;
};

// Fixes which item wins when several are shared: a file before a text, an image before a text, and
// several texts joined by a line break, so "first" and "second" are saved as "first\nsecond".
TEST_F(ShareSheetTest, SaveWritesTheFileElseTheImageElseTheTextWhereTheUserChose)
{
    QImage red(40, 30, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const SaveCase cases[] = {
        {"a file beside a text",
         [](const QString& source) -> std::vector<ActivityViewController::Item> {
             return {QUrl::fromLocalFile(source), QStringLiteral("message")};
         },
         "copy.json", [](const QByteArray& written) { return written == "[1, 2]"; }},
        {"an image beside a text",
         [red](const QString&) -> std::vector<ActivityViewController::Item> {
             return {red, QStringLiteral("message")};
         },
         "calendar.png",
         [](const QByteArray& written) {
             // The format is named, so an image saved in another format fails to decode. Size and
             // one pixel are compared instead of bytes, because equal pictures can be encoded
             // differently.
             const QImage image = QImage::fromData(written, "PNG");
             return image.size() == QSize(40, 30) && image.pixelColor(5, 5) == QColor(Qt::red);
         }},
        {"two texts",
         [](const QString&) -> std::vector<ActivityViewController::Item> {
             return {QStringLiteral("first"), QStringLiteral("second")};
         },
         "note.txt", [](const QByteArray& written) { return written == "first\nsecond"; }},
    };
    for (const SaveCase& c : cases) {
        // Clears the previous round's outcome, which would otherwise pass for this one's.
        outcome_.reset();
        ActivityViewController* sheet = present(c.items(writeSource("[1, 2]")));
        ASSERT_NE(sheet, nullptr) << c.name;
        ASSERT_TRUE(sheet->tapButtonWithTitle(QStringLiteral("Save to…"))) << c.name;
        QFileDialog* dialog = sheet->saveDialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(documents).absolutePath())
            << c.name << ": opens in the user's documents folder, made when missing";
        EXPECT_TRUE(dialog->isVisible()) << c.name << ": the dialog is open while the tap has returned";
        // Opening the dialog is not yet a result; the sheet reports after a file has been chosen.
        EXPECT_FALSE(outcome_) << c.name;

        // The target is an absolute path outside the documents folder, so the save must follow the
        // user's choice and not the folder the dialog opened in.
        const QString target = folder_.filePath(QString::fromLatin1(c.target));
        dialog->selectFile(target);
        accept(dialog);
        ASSERT_TRUE(sheetGone()) << c.name;
        ASSERT_TRUE(outcome_) << c.name;
        EXPECT_EQ(outcome_->activityType, ActivityViewController::kActivityTypeSaveToFile) << c.name;
        EXPECT_TRUE(outcome_->completed) << c.name;
        EXPECT_TRUE(c.holdsTheItem(readAll(target))) << c.name;
        ASSERT_FALSE(Presenter::shared().hudHistory().empty());
        // The history keeps the messages of earlier rounds, so the newest one is compared.
        EXPECT_EQ(Presenter::shared().hudHistory().back().status, "Saved to " + QDir::toNativeSeparators(target))
            << c.name << ": where the file went";
    }
}

TEST_F(ShareSheetTest, AFailedSaveKeepsTheSheetOpenWithTheReason)
{
    ActivityViewController* sheet = present({QUrl::fromLocalFile(writeSource("[]"))});
    ASSERT_TRUE(sheet->tapButtonWithTitle(QStringLiteral("Save to…")));
    // Nothing creates missing-folder, so the write itself has to fail after the dialog has
    // accepted the name.
    sheet->saveDialog()->selectFile(folder_.filePath(QStringLiteral("missing-folder/copy.json")));
    accept(sheet->saveDialog());
    DispatchQueue::main().runUntilIdle();

    // The same sheet must still be on top, not a new one presented in its place.
    EXPECT_EQ(Presenter::shared().topPresented<ActivityViewController>(), sheet);
    // Only the fixed start of the message is compared here; the reasons after it have a test of
    // their own below.
    EXPECT_TRUE(sheet->errorText().startsWith(QStringLiteral("The file could not be saved: ")))
        << sheet->errorText().toStdString();
    EXPECT_FALSE(outcome_);

    // The failed save leaves the sheet usable: Cancel still closes it, and the outcome says that
    // nothing was completed.
    ASSERT_TRUE(sheet->tapButtonWithTitle(QStringLiteral("Cancel")));
    ASSERT_TRUE(sheetGone());
    ASSERT_TRUE(outcome_);
    EXPECT_FALSE(outcome_->completed);
}

// The target is a function because some paths lie in the fixture's temporary folder, known only at
// run time. The reason is the part of the message that follows the fixed introduction.
struct RefusedSaveCase {
    const char* where;
    std::function<QString(const QTemporaryDir& folder)> target;
    const char* reason;
};

TEST_F(ShareSheetTest, AFailedSaveTellsWhyInTheUsersLanguage)
{
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    // The long name has 245 letters and ".json", 250 characters in all. That fits the usual limit
    // of 255 for a file name, but a temporary name more than five characters longer does not.
    const RefusedSaveCase cases[] = {
        {"a system folder that takes no files",
         [](const QTemporaryDir&) { return QStringLiteral("/proc/kv-test.json"); },
         "このフォルダーには新しいファイルを作成できません。"},
        {"a folder that is not there",
         [](const QTemporaryDir& folder) { return folder.filePath(QStringLiteral("missing-folder/copy.json")); },
         "フォルダーまたはファイルが見つかりません。"},
        // Short enough for the file system, not with the temporary name a save writes first.
        {"a name longer than the system takes",
         [](const QTemporaryDir& folder) { return folder.filePath(QString(245, QLatin1Char('a')) + ".json"); },
         "ファイル名またはパスが長すぎます。"},
        {"a folder nobody may write to", [](const QTemporaryDir&) { return QStringLiteral("/sys/kv-test.json"); },
         "このファイルまたはフォルダーを使う権限がありません。"},
    };
    for (const RefusedSaveCase& c : cases) {
        ActivityViewController* sheet = present({QUrl::fromLocalFile(writeSource("[]"))});
        ASSERT_TRUE(sheet->tapButtonWithTitle(QStringLiteral("保存先を選択…"))) << c.where;
        // The path as the dialog hands it on: the dialog is kept from listing system folders.
        Q_EMIT sheet->saveDialog()->fileSelected(c.target(folder_));
        DispatchQueue::main().runUntilIdle();
        // The whole message is compared, so both the introduction and the reason must be
        // translated.
        EXPECT_EQ(sheet->errorText(), "ファイルを保存できませんでした: " + QString::fromUtf8(c.reason)) << c.where;
        // The sheet stays open after a failure, so it is closed here before the next round
        // presents another.
        sheet->tapButtonWithTitle(QStringLiteral("キャンセル"));
        ASSERT_TRUE(sheetGone()) << c.where;
    }
}

// The three items are of different kinds and must share one clipboard entry, so that the program
// pasted into can take the form it understands.
TEST_F(ShareSheetTest, CopyPutsEveryItemOnTheClipboard)
{
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const QUrl file = QUrl::fromLocalFile(writeSource("[]"));
    ActivityViewController* sheet = present({file, blue, QStringLiteral("Shift of Mar 2025")});
    ASSERT_TRUE(sheet->tapButtonWithTitle(QStringLiteral("Copy")));
    // Copying closes the sheet by itself; no second button is pressed.
    ASSERT_TRUE(sheetGone());

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), QStringLiteral("Shift of Mar 2025"));
    EXPECT_EQ(copied->urls(), QList<QUrl>{file});
    // One pixel is enough to tell the blue image from a missing one, whose pixel would be an
    // invalid colour.
    EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).pixelColor(1, 1), QColor(Qt::blue));
    ASSERT_TRUE(outcome_);
    EXPECT_EQ(outcome_->activityType, ActivityViewController::kActivityTypeCopy);
    EXPECT_TRUE(outcome_->completed);
}

TEST_F(ShareSheetTest, CancelClosesWithoutCompletingAndLeavesTheClipboardAlone)
{
    // A known text goes in first, so the last check can tell an untouched clipboard from one that
    // was emptied or overwritten.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ActivityViewController* sheet = present({QStringLiteral("text")});
    // The save dialog is opened first, so Cancel has to close the sheet while that dialog is still
    // waiting for an answer.
    ASSERT_TRUE(sheet->tapButtonWithTitle(QStringLiteral("Save to…")));
    ASSERT_TRUE(sheet->tapButtonWithTitle(QStringLiteral("Cancel")));
    ASSERT_TRUE(sheetGone());
    ASSERT_TRUE(outcome_);
    // A cancelled sheet names no activity, unlike the save and copy outcomes.
    EXPECT_TRUE(outcome_->activityType.isEmpty());
    EXPECT_FALSE(outcome_->completed);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(ShareSheetTest, TheSheetSpeaksTheUsersLanguage)
{
    // Declared before the sheet is presented and alive until the test ends, so the titles are made
    // and looked up in the same language.
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    ActivityViewController* sheet = present({QStringLiteral("text")});
    for (const char* title : {"保存先を選択…", "コピー", "キャンセル"})
        EXPECT_NE(sheet->buttonWithTitle(QString::fromUtf8(title)), nullptr) << title;
    sheet->tapButtonWithTitle(QStringLiteral("キャンセル"));
    ASSERT_TRUE(sheetGone());
}

// A text of Qt's file dialog: where it stands, how it reads, and its English words.
struct DialogText {
    const char* where;
    std::function<QString(QFileDialog&)> read;
    const char* english;
};

// Finds a label by the object name Qt gives it inside its own dialog. A missing label reads as
// empty, which then fails the check for Japanese text without a null pointer being used.
QString labelText(QFileDialog& dialog, const char* name)
{
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Asks the dialog's button box for a standard button, so the lookup does not depend on the
// translated title it is meant to read.
QString buttonText(QFileDialog& dialog, QDialogButtonBox::StandardButton which)
{
    const auto* box = dialog.findChild<QDialogButtonBox*>();
    const QPushButton* button = box ? box->button(which) : nullptr;
    return button ? button->text() : QString();
}

// Reads a column title from the model behind the detailed list, so the list need not be the view
// on show.
QString headerText(QFileDialog& dialog, int section)
{
    const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    return list ? list->model()->headerData(section, Qt::Horizontal).toString() : QString();
}

// One character is enough: U+3040 to U+30FF covers hiragana and katakana, U+4E00 to U+9FFF the
// common kanji. A text in Latin letters such as "Size" gives false, and so does an empty one.
bool hasJapanese(const QString& text)
{
    for (const QChar c : text)
        if ((c >= QChar(0x3040) && c <= QChar(0x30FF)) || (c >= QChar(0x4E00) && c <= QChar(0x9FFF)))
            return true;
    return false;
}

TEST_F(ShareSheetTest, TheSaveDialogSpeaksTheUsersLanguage)
{
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    ActivityViewController* sheet = present({QStringLiteral("text")});
    ASSERT_TRUE(sheet->tapButtonWithTitle(QStringLiteral("保存先を選択…")));
    QFileDialog* dialog = sheet->saveDialog();
    ASSERT_NE(dialog, nullptr);
    const DialogText texts[] = {
        {"folder label", [](QFileDialog& d) { return labelText(d, "lookInLabel"); }, "Look in:"},
        {"name label", [](QFileDialog& d) { return labelText(d, "fileNameLabel"); }, "File name:"},
        {"type label", [](QFileDialog& d) { return labelText(d, "fileTypeLabel"); }, "Files of type:"},
        {"type choice",
         [](QFileDialog& d) {
             const auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
             return types ? types->currentText() : QString();
         },
         "All Files (*)"},
        {"save button", [](QFileDialog& d) { return buttonText(d, QDialogButtonBox::Save); }, "Save"},
        {"cancel button", [](QFileDialog& d) { return buttonText(d, QDialogButtonBox::Cancel); }, "Cancel"},
        {"name column", [](QFileDialog& d) { return headerText(d, 0); }, "Name"},
        {"size column", [](QFileDialog& d) { return headerText(d, 1); }, "Size"},
        {"type column", [](QFileDialog& d) { return headerText(d, 2); }, "Type"},
        {"date column", [](QFileDialog& d) { return headerText(d, 3); }, "Date Modified"},
    };
    for (const DialogText& text : texts) {
        // The "&" that marks a shortcut key is removed first. Left in, "File &name:" would not
        // contain "File name:", and an untranslated text could slip past the comparison with the
        // English words.
        const QString shown = text.read(*dialog).remove(QLatin1Char('&'));
        EXPECT_TRUE(hasJapanese(shown)) << text.where << " shows \"" << shown.toStdString() << "\"";
        // A half-translated text has Japanese characters too, so the English words are ruled out
        // separately.
        EXPECT_FALSE(shown.contains(QLatin1String(text.english))) << text.where;
    }
    sheet->tapButtonWithTitle(QStringLiteral("キャンセル"));
    ASSERT_TRUE(sheetGone());
}

} // namespace

#pragma once

#include "Korvane/editing/FloatingPanelViewController.h"
#include "Korvane/editing/IconSelectViewControllerDelegate.h"
#include "platform/foundation/Notification.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/RaisedButton.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>
#include <QToolButton>

#include <memory>
#include <optional>

class KVNDataController;
class KVNEvent;
class KVNUser;

// The note of one person's day in a bottom sheet: the date, the day's shift, the note's
// text, two emoji and a bar of background colours under the text. The note is saved when
// the sheet goes (done, handle, drag) and again once it has gone, when the application
// enters the background, and deleted on request; an emptied note is deleted by the save.
// Emoji and colour choices go into the held entry at once; the text only with the save.
//
// Scene "NoteEditViewController" of the storyboard "Main"; openers call show with the key
// window's root screen.
class NoteEditViewController : public FloatingPanelViewController,
                               public IconSelectViewControllerDelegate,
                               public CollectionViewDataSource,
                               public CollectionViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("NoteEditViewController");
    static inline const QString kIconSelectSceneIdentifier = QStringLiteral("IconSelectViewController");
    static inline const QString kColorCellIdentifier = QStringLiteral("ColorCell");
    static inline const QString kEmptyEmojiImageName = QStringLiteral("ic_insert_emoticon");
    static constexpr double kTextViewBottomMargin = 16;
    static constexpr double kColorBarHeight = 44;

    // The background colours, six lower-case hexadecimal digits each; the bar offers "none"
    // in place of the first.
    static const QStringList& noteColors();
    // Points of the note and header text for a stored text size: 16, 18, else 20.
    static int noteFontSize(int textSize);

    NoteEditViewController();
    ~NoteEditViewController() override;

    // Registers the scene in the storyboard "Main" (once).
    static void registerScene();
    static std::unique_ptr<NoteEditViewController> viewController();
    // Shows the panel over parent for the person's day, moving to full; parent owns it from
    // here on. A panel without a person is refused (logged): nothing is shown and nullptr
    // comes back.
    static NoteEditViewController* show(std::unique_ptr<NoteEditViewController> panel, ViewController* parent,
                                        KVNUser* user, int year, int month, int day);

    QTextEdit* noteTextView() const { return noteTextView_; }
    RaisedButton* emojiButton() const { return emojiButton_; }
    RaisedButton* emojiButton2() const { return emojiButton2_; }
    QLabel* headerLabel() const { return headerLabel_; }
    QLabel* dateLabel() const { return dateLabel_; }
    CollectionView* colorCollectionView() const { return colorCollectionView_; }
    QLabel* adLabel() const { return adLabel_; }
    QToolButton* doneButton() const { return doneButton_; }
    QToolButton* actionButton() const { return actionButton_; }
    double noteTextViewBottomConstraint() const { return noteTextViewBottomConstraint_; }
    KVNEvent* noteEvent() const { return noteEvent_; }
    KVNUser* user() const { return user_; }
    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    // Empty: no colour chosen.
    QString selectedColorHexString() const { return selectedColorHexString_; }
    RaisedButton* selectedEmojiButton() const { return selectedEmojiButton_; }

    virtual void setupViews();
    virtual void reloadNote();
    virtual void updateDateLabel();
    virtual void updateHeaderLabel();
    virtual void updateEmojiButtons();
    virtual void showNoteActions();
    virtual void showIconSelect();
    virtual void saveNote();
    virtual void confirmDeleteNote();
    virtual void deleteNote();
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);
    void dismissPanel() override;
    void panelWillDismiss() override;

    void doneButtonTapped();
    void emojiButtonTapped(RaisedButton* sender);
    void actionButtonTapped() { showNoteActions(); }
    void didEnterBackgroundNotification() { saveNote(); }

    void emojiSelected(const QString& emoji) override;
    void iconSelected(QObject* icon) override;
    void iconDeleted() override;

    int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                             const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void layoutContentView() override;

private:
    void buildViews();
    void observeNotifications();
    void saveAndRemove();
    // saveNote, then the store file: a panel that is gone has its note in the file.
    void writeNote();
    void showEmoji(RaisedButton* button, const QString& emoji);
    void applyNoteColor();
    // The day's shift in the header: its name elided so that the times beside it stay whole.
    void showHeader();
    // Moves the text view's bottom edge over `duration` seconds.
    void animateBottomConstraint(double to, double duration);

    std::unique_ptr<KVNDataController> dataController_;
    QPointer<QTextEdit> noteTextView_;
    QPointer<RaisedButton> emojiButton_;
    QPointer<RaisedButton> emojiButton2_;
    QPointer<QLabel> headerLabel_;
    QPointer<QLabel> dateLabel_;
    QPointer<CollectionView> colorCollectionView_;
    QPointer<QLabel> adLabel_;
    QPointer<QToolButton> doneButton_;
    QPointer<QToolButton> actionButton_;
    double noteTextViewBottomConstraint_ = kTextViewBottomMargin;
    KVNEvent* noteEvent_ = nullptr;
    KVNUser* user_ = nullptr;
    int year_ = 0;
    int month_ = 0;
    int day_ = 0;
    QString selectedColorHexString_;
    QPointer<RaisedButton> selectedEmojiButton_;
    struct Header {
        QString name;
        QColor color;
        QString times; // empty for a day off
    };
    std::optional<Header> header_;
    bool toldNotSaved_ = false; // a panel tells once that its note could not be saved
};

#pragma once

#include "platform/services/MailComposeViewControllerDelegate.h"
#include "platform/ui/TitledButtons.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

class QPushButton;

// The mail composer as a desktop stands in for it: a panel that shows the subject, the
// body and the attachments, with three ways out. "Send" hands the mail to the desktop's
// mail program, which opens it ready to address and send: through xdg-email with the
// attachments as files in tmp/ when that program is on the PATH, otherwise as a mailto:
// address with the subject and the body through the URL opener, which carries no
// attachment (attachmentsLeftOut() then says so). The panel waits, its buttons off, for
// the answer: "sent" when a program took the mail; "failed" when none could, and then the
// mail is kept as Save keeps it (savedPath()), so nothing written is lost.
// "Save" writes the whole mail with its attachments as an .eml file into Documents/
// (saved); "Cancel". The delegate hears the result and dismisses the panel. Presenter
// records it, so a test taps its buttons by their titles.
class MailComposeViewController : public ViewController {
    Q_OBJECT
public:
    struct Attachment {
        QByteArray data;
        QString mimeType;
        QString fileName;
    };

    // Whether the desktop has a program for mailto: addresses (the URL opener's answer).
    static bool canSendMail();

    MailComposeViewController();

    void setMailComposeDelegate(MailComposeViewControllerDelegate* delegate) { delegate_ = delegate; }
    QString subject() const { return subject_; }
    void setSubject(const QString& subject) { subject_ = subject; }
    QString messageBody() const { return body_; }
    bool isBodyHTML() const { return bodyIsHTML_; }
    void setMessageBody(const QString& body, bool isHTML);
    void addAttachmentData(const QByteArray& data, const QString& mimeType, const QString& fileName);
    const std::vector<Attachment>& attachments() const { return attachments_; }

    // The address Send hands on: subject and body as query values, strictly encoded.
    QUrl mailtoURL() const;
    // The mail as an Internet message (RFC 5322, MIME), as Save writes it.
    QByteArray emlData() const;
    // Where Save, or a Send that no program took, wrote the mail, or empty.
    QString savedPath() const { return savedPath_; }
    // Whether Send handed the mail on without its attachments (no xdg-email).
    bool attachmentsLeftOut() const { return attachmentsLeftOut_; }

    QPushButton* buttonWithTitle(const QString& title);
    bool tapButtonWithTitle(const QString& title);

protected:
    void loadView() override;

private:
    QPushButton* addButton(QWidget* parent, const QString& title, void (MailComposeViewController::*action)());
    void send();
    // xdg-email's arguments: the subject, the body and the attachments written to files;
    // none when the files could not be written.
    std::optional<QStringList> mailProgramArguments() const;
    void sendAnswered(bool handedOn);
    void save();
    // Writes the mail into Documents/ under a name of its own; sets savedPath().
    bool writeMail(QString* error);
    void cancel();
    void finish(MailComposeViewControllerDelegate::Result result, const std::optional<QString>& error = {});

    WeakDelegate<MailComposeViewControllerDelegate> delegate_;
    QString subject_;
    QString body_;
    bool bodyIsHTML_ = false;
    std::vector<Attachment> attachments_;
    TitledButtons buttons_;
    QString savedPath_;
    bool attachmentsLeftOut_ = false;
    bool finished_ = false;
};

/*
 * Shows a mail in a panel and ends it as sent, saved, cancelled or failed. The subject, body and
 * attachments must be set before the view loads, because loadView() copies them into widgets. Send
 * passes the mail to a desktop program and gets its answer in sendAnswered(); a refusal falls back
 * to writeMail(), the same step Save uses. All the ways out meet in finish(), which reports only
 * the first result.
 */
#include "platform/services/MailComposeViewController.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/system/DesktopProgram.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/WrappedLabel.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

using Result = MailComposeViewControllerDelegate::Result;

// Characters of neither Base64 nor a header, so no line of the mail can close a part.
const QByteArray kBoundary = "korvane.mail_part";
// The longest encoded line MIME allows; as a multiple of 4 it holds whole Base64 groups, 57 bytes
// of data.
constexpr int kBase64LineLength = 76;
constexpr int kThumbnailHeight = 120;

// Every line, the last one too, ends in CRLF, so the next boundary starts on a line of its own.
// 100 bytes encode to 136 characters: one line of 76 and one of 60.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    for (qsizetype start = 0; start < encoded.size(); start += kBase64LineLength)
        lines += encoded.mid(start, kBase64LineLength) + "\r\n";
    return lines;
}

// A header parameter value: quotes and line breaks could start another header.
QByteArray headerSafe(const QString& text)
{
    QString safe = text;
    // Within a quoted value a backslash escapes the next character, so one at the end of a name
    // would swallow the closing quote.
    for (const QChar character : {QChar(u'"'), QChar(u'\r'), QChar(u'\n'), QChar(u'\\')})
        safe.remove(character);
    return safe.toUtf8();
}

// Base64 keeps the header plain ASCII and free of line breaks whatever the text holds: "Hi"
// becomes "=?UTF-8?B?SGk=?=".
QByteArray encodedWord(const QString& text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// The headers passed in must end in CRLF, since the encoding header is appended directly to them.
// The empty line after it separates the headers from the data.
QByteArray part(const QByteArray& headers, const QByteArray& data)
{
    return "--" + kBoundary + "\r\n" + headers + "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(data);
}

// Escapes characters that would end the value early: "a&b" becomes "a%26b". The result is pure
// ASCII, which mailtoURL() relies on when it converts to Latin-1.
QString queryValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Tries stem.eml, then stem-2.eml, stem-3.eml and so on, because two mails written in the same
// second share a time stamp.
QString unusedPath(const QString& folder, const QString& stem)
{
    QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".eml");
    for (int copy = 2; QFile::exists(path); ++copy)
        path = folder + QLatin1Char('/') + stem + QStringLiteral("-%1.eml").arg(copy);
    return path;
}

// Numbers folders as unusedPath() numbers files. It only finds a free name; the caller creates the
// folder.
QString unusedFolder(const QString& parent, const QString& stem)
{
    QString path = parent + QLatin1Char('/') + stem;
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = parent + QLatin1Char('/') + stem + QStringLiteral("-%1").arg(copy);
    return path;
}

// Local time in whole seconds, without characters that would need care in a file name.
QString timeStamp()
{
    return QDateTime::fromSecsSinceEpoch(qint64(Date::now().timeIntervalSince1970()))
        .toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// The attachment's own name without any folder part, so it stays inside the mail's folder.
QString attachmentFileName(const MailComposeViewController::Attachment& attachment)
{
    // "photos/cat.jpg" gives "cat.jpg". A name ending in a slash gives an empty result and ".."
    // stays as it is, so both are replaced.
    const QString name = QFileInfo(attachment.fileName).fileName();
    return name.isEmpty() || name == QLatin1String("..") ? QStringLiteral("attachment") : name;
}

} // namespace

// Asks only about mailto: addresses; the search for xdg-email in send() is separate from this
// answer.
bool MailComposeViewController::canSendMail()
{
    return URLOpener::shared().canOpenURL(QUrl(QStringLiteral("mailto:")));
}

MailComposeViewController::MailComposeViewController()
{
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

void MailComposeViewController::setMessageBody(const QString& body, bool isHTML)
{
    body_ = body;
    bodyIsHTML_ = isHTML;
}

void MailComposeViewController::addAttachmentData(const QByteArray& data, const QString& mimeType,
                                                  const QString& fileName)
{
    attachments_.push_back({data, mimeType, fileName});
}

QUrl MailComposeViewController::mailtoURL() const
{
    // Nothing stands before the "?", so the recipient is left for the user to fill in.
    QString address = QStringLiteral("mailto:?subject=") + queryValue(subject_);
    address += QStringLiteral("&body=") + queryValue(body_);
    // The values are percent-encoded already, so the address is parsed as encoded text.
    return QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
}

QByteArray MailComposeViewController::emlData() const
{
    const QDateTime written = QDateTime::fromSecsSinceEpoch(qint64(Date::now().timeIntervalSince1970()));
    QByteArray mail = "MIME-Version: 1.0\r\n";
    mail += "Date: " + written.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    mail += "Subject: " + encodedWord(subject_) + "\r\n";
    // Mail programs open an unsent message as a draft, ready to address and send.
    mail += "X-Unsent: 1\r\n";
    // The empty line after this header closes the mail's own headers; the parts follow.
    mail += "Content-Type: multipart/mixed; boundary=\"" + kBoundary + "\"\r\n\r\n";
    const QByteArray textType = bodyIsHTML_ ? "text/html" : "text/plain";
    // The body is Base64 like the attachments, so a body line that looks like the boundary cannot
    // end the part.
    mail += part("Content-Type: " + textType + "; charset=UTF-8\r\n", body_.toUtf8());
    for (const Attachment& attachment : attachments_) {
        const QByteArray name = headerSafe(attachment.fileName);
        mail += part("Content-Type: " + headerSafe(attachment.mimeType) + "; name=\"" + name + "\"\r\n"
                         + "Content-Disposition: attachment; filename=\"" + name + "\"\r\n",
                     attachment.data);
    }
    // The two trailing hyphens mark the end of the last part.
    mail += "--" + kBoundary + "--\r\n";
    return mail;
}

QPushButton* MailComposeViewController::buttonWithTitle(const QString& title)
{
    // The buttons are made in loadView(), so before that there is no title to find.
    loadViewIfNeeded();
    return buttons_.withTitle(title);
}

bool MailComposeViewController::tapButtonWithTitle(const QString& title)
{
    loadViewIfNeeded();
    return buttons_.tap(title);
}

void MailComposeViewController::loadView()
{
    auto* content = new View;
    setView(content);
    content->setBackgroundColor(SystemColor::systemBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    auto* bar = new QHBoxLayout;
    column->addLayout(bar);
    bar->addWidget(
        addButton(content, PlatformText::text(PlatformText::Key::Cancel), &MailComposeViewController::cancel));
    bar->addStretch(1);
    bar->addWidget(addButton(content, PlatformText::text(PlatformText::Key::Save), &MailComposeViewController::save));
    bar->addWidget(addButton(content, PlatformText::text(PlatformText::Key::Send), &MailComposeViewController::send));

    column->addWidget(WrappedLabel::make(subject_, 20, true, SystemColor::label(), content));
    // A plain text widget, so an HTML body appears as its source.
    auto* body = new QPlainTextEdit(body_, content);
    body->setReadOnly(true);
    body->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: none; font-size: 14px; }")
                            .arg(SystemColor::label().name(), SystemColor::secondarySystemBackground().name()));
    column->addWidget(body, 1);
    for (const Attachment& attachment : attachments_) {
        // The bytes decide, not the declared MIME type; data that does not decode as an image
        // shows only its file name.
        const QImage image = QImage::fromData(attachment.data);
        if (!image.isNull()) {
            auto* thumbnail = new QLabel(content);
            // The width follows the proportions: 400 by 300 becomes 160 by 120. Smaller images are
            // enlarged to the same height.
            thumbnail->setPixmap(QPixmap::fromImage(image.scaledToHeight(kThumbnailHeight, Qt::SmoothTransformation)));
            column->addWidget(thumbnail);
        }
        column->addWidget(WrappedLabel::make(attachment.fileName, 13, false, SystemColor::secondaryLabel(), content));
    }
}

QPushButton* MailComposeViewController::addButton(QWidget* parent, const QString& title,
                                                  void (MailComposeViewController::*action)())
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 8px; font-size: 17px; color: %1; }")
                              .arg(SystemColor::tint().name()));
    connect(button, &QPushButton::clicked, this, action);
    // Registration lets send() switch off all the buttons together and lets the title lookups find
    // this one.
    buttons_.add(button);
    return button;
}

void MailComposeViewController::send()
{
    // One answer at a time: the panel takes no other tap until the desktop has answered.
    buttons_.setEnabled(false);
    // The answer may come after the panel is gone; the guarded pointer is then null and the answer
    // is dropped.
    auto answered = [composer = QPointer<MailComposeViewController>(this)](bool handedOn) {
        if (composer)
            composer->sendAnswered(handedOn);
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!program.isEmpty()) {
        const std::optional<QStringList> arguments = mailProgramArguments();
        if (!arguments) {
            // The attachments could not be written, so the mail counts as not handed on rather
            // than going without them.
            answered(false);
            return;
        }
        DesktopProgram::run(program, *arguments, [answered](DesktopProgram::Outcome outcome) {
            answered(outcome == DesktopProgram::Outcome::HandedOn);
        });
        return;
    }
    // Reached only without xdg-email; a mail that has no attachments loses nothing here.
    attachmentsLeftOut_ = !attachments_.empty();
    if (attachmentsLeftOut_)
        Log::warning(QStringLiteral("mail: no xdg-email, the mailto: address goes without its attachments"));
    URLOpener::shared().open(mailtoURL(), answered);
}

// Each attachment adds a pair, "--attach" and its path, after the subject and body. Without
// attachments no folder is created.
std::optional<QStringList> MailComposeViewController::mailProgramArguments() const
{
    QStringList arguments{QStringLiteral("--subject"), subject_, QStringLiteral("--body"), body_};
    if (attachments_.empty())
        return arguments;
    // The mail program may read the files only when the mail goes, long after this
    // panel closed: they stay in a folder of this mail's own.
    const QString folder = unusedFolder(FileManager::temporaryDirectory(), QStringLiteral("Mail-") + timeStamp());
    if (!FileManager::createPrivateDirectory(folder))
        return std::nullopt;
    for (const Attachment& attachment : attachments_) {
        const QString path = folder + QLatin1Char('/') + attachmentFileName(attachment);
        QString error;
        if (!FileManager::writeAtomically(path, attachment.data, &error)) {
            Log::warning(QStringLiteral("mail: attachment not written %1: %2").arg(path, error));
            // One failed write gives up the whole list, so the program is not started with only
            // some of the files.
            return std::nullopt;
        }
        arguments << QStringLiteral("--attach") << path;
    }
    return arguments;
}

void MailComposeViewController::sendAnswered(bool handedOn)
{
    if (handedOn) {
        finish(Result::Sent);
        return;
    }
    // Kept as Save keeps it, so the user can still send it from their mail program.
    QString error;
    if (!writeMail(&error))
        Log::warning(QStringLiteral("mail: not kept either: %1").arg(error));
    // The result is Failed whether or not the mail could be kept; savedPath() tells where it went.
    finish(Result::Failed, PlatformText::text(PlatformText::Key::MailNotHandedOn));
}

void MailComposeViewController::save()
{
    QString error;
    if (writeMail(&error))
        finish(Result::Saved);
    else
        finish(Result::Failed, error);
}

// The path is recorded only after the write succeeds, so savedPath() does not name a file that
// failed to be written. On failure the error text comes from the file manager.
bool MailComposeViewController::writeMail(QString* error)
{
    const QString stem = QStringLiteral("Mail-") + timeStamp();
    const QString path = unusedPath(FileManager::documentsDirectory(), stem);
    if (!FileManager::writeAtomically(path, emlData(), error))
        return false;
    savedPath_ = path;
    return true;
}

void MailComposeViewController::cancel()
{
    finish(Result::Cancelled);
}

// The flag is set before the delegate is called, so a further result, even one raised inside that
// call, is ignored. With a delegate the panel stays until the delegate dismisses it; without one
// it dismisses itself.
void MailComposeViewController::finish(Result result, const std::optional<QString>& error)
{
    if (finished_)
        return;
    finished_ = true;
    if (delegate_)
        delegate_->mailComposeControllerDidFinishWithResult(*this, result, error);
    else
        dismissViewControllerAnimated(true);
}

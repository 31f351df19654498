/*
 * Presents a mail composer over a window, taps its buttons by title, and checks where the mail
 * goes and what the delegate hears. Send hands the mail to xdg-email when that is installed,
 * picture included, and otherwise opens a mailto address without the picture; a mail that nothing
 * accepts is kept as a file. Save writes such a file at once, and Cancel hands on nothing. The
 * delegate dismisses the composer when it gets the result, so waiting for the composer to go also
 * means waiting for the result.
 */
#include "platform/services/MailComposeViewController.h"

#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/FileManager.h"
#include "platform/system/DesktopProgram.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/FakeDesktopPrograms.h"
#include "tests/support/RecordedURLs.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QPlainTextEdit>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Result = MailComposeViewControllerDelegate::Result;

// Copies everything the tests need out of the composer during the callback, because the composer
// may be gone once it is dismissed. The values stay until the next callback, so a test that sends
// more than once has to reset the result in between.
class RecordingDelegate : public MailComposeViewControllerDelegate {
public:
    void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller, Result finished,
                                                  const std::optional<QString>& failure) override
    {
        result = finished;
        error = failure;
        attachmentsLeftOut = controller.attachmentsLeftOut();
        savedPath = controller.savedPath();
        // The composer is closed here, by its delegate; without this call composerGone would wait
        // in vain.
        controller.dismissViewControllerAnimated(true);
    }
    std::optional<Result> result;
    std::optional<QString> error;
    bool attachmentsLeftOut = false;
    QString savedPath;
};

// Makes a small real JPEG of one colour. The same input gives the same bytes within a run, so a
// test can call this again to compare with what was attached.
QByteArray jpeg()
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return data;
}

// A composer over a window, a handler that records every address instead of opening it,
// and no xdg-email unless a test puts one in.
class MailComposeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        window_ = showWindow(std::make_unique<ViewController>());
    }

    // Shows a composer filled with awkward content and returns it, or null if it did not come up.
    // Ownership goes to the presenting side, so the pointer is good only until the composer is
    // dismissed.
    MailComposeViewController* present()
    {
        auto composer = std::make_unique<MailComposeViewController>();
        composer->setMailComposeDelegate(&delegate_);
        composer->setSubject(QStringLiteral("2025年3月のシフト"));
        // The characters &, =, + and # all have a meaning in an address and the line break needs
        // encoding too, so a body passed on without strict encoding would arrive cut or altered.
        composer->setMessageBody(QStringLiteral("3/1 Sat Day & Night = +1 #2\nMade with Korvane"), false);
        composer->addAttachmentData(jpeg(), QStringLiteral("image/jpeg"), QStringLiteral("calendar.jpg"));
        window_->rootViewController()->presentViewController(std::move(composer), true);
        DispatchQueue::main().runUntilIdle();
        return Presenter::shared().topPresented<MailComposeViewController>();
    }
    bool composerGone()
    {
        return settle([] { return Presenter::shared().topPresented<MailComposeViewController>() == nullptr; });
    }

    TemporaryHome home_;
    std::unique_ptr<Window> window_;
    RecordingDelegate delegate_;
    RecordedURLs opened_;
    FakeDesktopPrograms programs_;
};

TEST_F(MailComposeTest, CanSendMailIsTheDesktopsAnswerForMailto)
{
    for (const bool answer : {true, false}) {
        // The handler says yes only for a mailto address, so the true round fails if canSendMail
        // asks about any other scheme. The earlier handler is put back after each round.
        const auto before = URLOpener::shared().setCanOpenHandler(
            [answer](const QUrl& url) { return answer && url.scheme() == QStringLiteral("mailto"); });
        EXPECT_EQ(MailComposeViewController::canSendMail(), answer);
        URLOpener::shared().setCanOpenHandler(before);
    }
}

TEST_F(MailComposeTest, ThePanelShowsSubjectBodyAndAttachment)
{
    MailComposeViewController* composer = present();
    ASSERT_NE(composer, nullptr);
    QStringList labels;
    // A label with a picture is noted as "<image>", so one list checks the texts, the preview and
    // their order together.
    for (QLabel* label : composer->view()->findChildren<QLabel*>())
        labels << (label->pixmap().isNull() ? label->text() : QStringLiteral("<image>"));
    EXPECT_EQ(labels, (QStringList{"2025年3月のシフト", "<image>", "calendar.jpg"}));
    EXPECT_EQ(composer->view()->findChild<QPlainTextEdit*>()->toPlainText(), composer->messageBody());
    composer->tapButtonWithTitle(QStringLiteral("Cancel"));
    ASSERT_TRUE(composerGone());
    EXPECT_EQ(delegate_.result, Result::Cancelled);
    // Cancelling must not open a mailto address on the way out.
    EXPECT_TRUE(opened_.urls.empty());
}

TEST_F(MailComposeTest, SendHandsAStrictlyEncodedMailtoAddressOnAndReportsTheAnswer)
{
    for (const bool accepted : {true, false}) {
        // A new capture for each round, so the failure message of one round cannot be found in the
        // other.
        LogCapture log;
        opened_.accepted = accepted;
        opened_.urls.clear();
        // Without the reset, the refused round would start with Sent left over from the accepted
        // one.
        delegate_.result.reset();
        MailComposeViewController* composer = present();
        ASSERT_TRUE(composer->tapButtonWithTitle(QStringLiteral("Send")));
        ASSERT_TRUE(composerGone());
        EXPECT_EQ(delegate_.savedPath.isEmpty(), accepted) << "a mail no program took is kept";
        ASSERT_EQ(opened_.urls.size(), 1u);
        const QUrlQuery query(opened_.urls.front());
        EXPECT_EQ(opened_.urls.front().scheme(), QStringLiteral("mailto"));
        // One item is the subject and the other the body. A bare & in "Day & Night" would end the
        // body after "Day" and start a third item.
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << "& = + # cut nothing off";
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                  QStringLiteral("3/1 Sat Day & Night = +1 #2\nMade with Korvane"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                  QStringLiteral("2025年3月のシフト"));
        EXPECT_EQ(delegate_.result, accepted ? Result::Sent : Result::Failed);
        EXPECT_EQ(delegate_.error.has_value(), !accepted);
        // True in both rounds: the picture is left out because of the kind of address, not because
        // opening it failed.
        EXPECT_TRUE(delegate_.attachmentsLeftOut) << "a mailto: address carries no picture";
        EXPECT_TRUE(log.contains("goes without its attachments"));
        EXPECT_EQ(log.contains("could not open mailto:"), !accepted);
    }
}

TEST_F(MailComposeTest, WithXdgEmailSendHandsOnThePictureAsAFile)
{
    programs_.install(QStringLiteral("xdg-email"));
    MailComposeViewController* composer = present();
    // The texts and the picture are copied before Send, since the composer is gone by the time the
    // program's arguments are compared.
    const QString subject = composer->subject();
    const QString body = composer->messageBody();
    const QByteArray picture = composer->attachments().front().data;
    ASSERT_TRUE(composer->tapButtonWithTitle(QStringLiteral("Send")));
    ASSERT_TRUE(composerGone());
    EXPECT_EQ(delegate_.result, Result::Sent);
    EXPECT_FALSE(delegate_.attachmentsLeftOut);
    EXPECT_TRUE(opened_.urls.empty()) << "no mailto: address besides";

    // The helper is a separate process, so its arguments may turn up only after the composer has
    // closed.
    const std::optional<QStringList> arguments = programs_.waitForArguments(QStringLiteral("xdg-email"));
    ASSERT_TRUE(arguments);
    ASSERT_EQ(arguments->size(), 6);
    // The first five arguments are known in advance. The sixth is a path made during the send, so
    // only its folder, file name and content are checked.
    EXPECT_EQ(arguments->mid(0, 5), (QStringList{"--subject", subject, "--body", body, "--attach"}));
    const QString attached = arguments->at(5);
    EXPECT_TRUE(attached.startsWith(FileManager::temporaryDirectory() + "/"));
    EXPECT_TRUE(attached.endsWith("/calendar.jpg"));
    QFile file(attached);
    // The file must outlive the composer, because the mail program may read it only after the
    // panel has closed.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), picture);
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << "a personal calendar stays private";
}

// xdg-email exits 3 when it found no way to a mail program: the failure is told and the
// mail, picture included, is kept as Save keeps it.
TEST_F(MailComposeTest, AMailNoProgramTookIsKeptAndTheFailureTold)
{
    programs_.install(QStringLiteral("xdg-email"), FakeDesktopPrograms::Answer::Refuses);
    MailComposeViewController* composer = present();
    ASSERT_TRUE(composer->tapButtonWithTitle(QStringLiteral("Send")));
    ASSERT_TRUE(composerGone());
    EXPECT_EQ(delegate_.result, Result::Failed);
    EXPECT_EQ(delegate_.error, QStringLiteral("No mail program took the mail."));
    const QString kept = delegate_.savedPath;
    // section with 0 and -2 drops the last part of the path: "/home/docs/mail" gives "/home/docs".
    // The mail must lie directly in the documents folder, not in one below it.
    EXPECT_EQ(kept.section('/', 0, -2), FileManager::documentsDirectory());
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("filename=\"calendar.jpg\""));
}

// A helper still running has started a mail program that holds the mail: the panel waits,
// taking no tap, until the answer counts as given.
TEST_F(MailComposeTest, ThePanelWaitsForTheMailProgramsAnswer)
{
    programs_.install(QStringLiteral("xdg-email"), FakeDesktopPrograms::Answer::Lingers);
    // The clock is replaced before Send starts the wait for the helper, so the test can pass that
    // time at once and not sit through it.
    VirtualTime time;
    MailComposeViewController* composer = present();
    ASSERT_TRUE(composer->tapButtonWithTitle(QStringLiteral("Send")));
    // This makes sure the helper has really started; otherwise the missing result below could just
    // mean that nothing had been sent yet.
    ASSERT_TRUE(programs_.waitForArguments(QStringLiteral("xdg-email")));
    DispatchQueue::main().runUntilIdle();
    EXPECT_FALSE(delegate_.result.has_value());
    EXPECT_FALSE(composer->tapButtonWithTitle(QStringLiteral("Cancel"))) << "a second answer while waiting";
    EXPECT_FALSE(composer->tapButtonWithTitle(QStringLiteral("Send")));
    // The helper neither exits nor answers. Once the grace time is over, its still running counts
    // as success: the result is Sent and no copy is kept.
    time.advance(DesktopProgram::kGraceSeconds);
    ASSERT_TRUE(composerGone());
    EXPECT_EQ(delegate_.result, Result::Sent);
    EXPECT_TRUE(delegate_.savedPath.isEmpty());
}

TEST_F(MailComposeTest, SaveWritesTheMailWithItsPictureIntoDocuments)
{
    // The clock is held still so that both mails in this test are saved at the same second, which
    // a name built from the time alone could not tell apart.
    ScopedNow now{localDate(2025, 3, 14, 9, 30)};
    MailComposeViewController* composer = present();
    ASSERT_TRUE(composer->tapButtonWithTitle(QStringLiteral("Save")));
    // The path is read from the composer before composerGone runs the event loop and lets it be
    // dismissed.
    const QString path = composer->savedPath();
    ASSERT_TRUE(composerGone());
    EXPECT_EQ(delegate_.result, Result::Saved);
    EXPECT_EQ(path.section('/', 0, -2), FileManager::documentsDirectory());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray mail = file.readAll();
    // A mail header carries plain ASCII, so the subject is packed as an encoded word. Its 23 bytes
    // of UTF-8 become 32 base64 characters, and the 12 around them make 44, below the 75 allowed
    // for one such word.
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?" + QStringLiteral("2025年3月のシフト").toUtf8().toBase64() + "?="));
    EXPECT_TRUE(mail.contains("Content-Type: image/jpeg; name=\"calendar.jpg\""));
    const QByteArray opening = "filename=\"calendar.jpg\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    // The picture's data begins right after the blank line that ends its headers and runs to the
    // next boundary line.
    const qsizetype start = mail.indexOf(opening) + opening.size();
    QByteArray attachment = mail.mid(start, mail.indexOf("--korvane.mail_part--") - start);
    // The data is broken into lines for mailing; the breaks are taken out before decoding, and the
    // result must equal the attached picture byte for byte.
    EXPECT_EQ(QByteArray::fromBase64(attachment.replace("\r\n", "")), jpeg());
    for (const QByteArray& line : mail.split('\n'))
        EXPECT_LE(line.size(), 78) << line.toStdString();

    MailComposeViewController* second = present();
    ASSERT_TRUE(second->tapButtonWithTitle(QStringLiteral("Save")));
    // The name is already settled when the tap returns, so it is compared while this composer
    // still exists.
    EXPECT_NE(second->savedPath(), path) << "a second mail of the same second keeps the first";
    ASSERT_TRUE(composerGone());
}

} // namespace

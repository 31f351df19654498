/*
 * Builds the help-centre and request screens and keeps what users send in a JSON array on disk. A
 * form hands its text to SupportService::send, which rewrites the whole file and only then adds
 * the request to the in-memory list. Queries read the file afresh each time, so they include
 * requests from earlier runs, whereas the in-memory lists start empty with the process. The
 * initialized flag gates the identity name here; sending and reading do not consult it.
 */
#include "platform/services/SupportService.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString supportDirectory()
{
    return FileManager::homeDirectory() + QStringLiteral("/Support");
}

// A file that cannot be read or parsed gives a null document, whose array() and object() are
// empty, so callers simply find no entries.
QJsonDocument readJsonFile(const QString& path)
{
    return QJsonDocument::fromJson(FileManager::readRegularFile(path).value_or(QByteArray()));
}

// The screens' buttons are the touch-style ones the application uses elsewhere, a
// finger's height tall.
RaisedButton* actionButton(const QString& title, QWidget* parent)
{
    constexpr int kButtonHeight = 44;
    auto* button = new RaisedButton(parent);
    button->setTitle(title, ControlState::Normal);
    button->setFixedHeight(kButtonHeight);
    return button;
}

// The form owns a copy of its configuration and so does not depend on the screen that opened it.
// text_ and problem_ stay null until viewDidLoad has run; sendTypedText and tell rely on them.
class RequestViewController : public ViewController {
public:
    explicit RequestViewController(SupportService::RequestConfiguration configuration)
        : configuration_(std::move(configuration))
    {
        setTitle(PlatformText::text(PlatformText::Key::ContactUs));
    }

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(SystemColor::systemBackground);
        auto* column = new QVBoxLayout(view());
        auto* subject = new QLabel(configuration_.subject, view());
        text_ = new QPlainTextEdit(view());
        problem_ = new QLabel(view());
        problem_->setWordWrap(true);
        problem_->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::systemRed().name()));
        // Hidden until tell has something to report, so the empty label takes no room in the
        // column.
        problem_->hide();
        auto* send = actionButton(PlatformText::text(PlatformText::Key::Send), view());
        column->addWidget(subject);
        // The stretch factor gives the text field all the spare height.
        column->addWidget(text_, 1);
        column->addWidget(problem_);
        column->addWidget(send);
        QObject::connect(send, &RaisedButton::clicked, this, [this] { sendTypedText(); });
    }

private:
    // The typed text is cleared only once the request is kept, which the user is told
    // (and where) before the form closes; otherwise the user is told why, and the text
    // stays for another try.
    void sendTypedText()
    {
        const QString typed = text_->toPlainText();
        // Trimming serves this test only; what is sent keeps its surrounding spaces and line
        // breaks.
        if (typed.trimmed().isEmpty()) {
            tell(PlatformText::text(PlatformText::Key::MessageEmpty));
            return;
        }
        QString error;
        if (!SupportService::shared().send(configuration_, typed, &error)) {
            tell(PlatformText::text(PlatformText::Key::MessageNotSent).arg(error));
            return;
        }
        problem_->hide();
        text_->clear();
        auto kept = AlertController::alertControllerWithTitle(
            PlatformText::text(PlatformText::Key::MessageKept),
            PlatformText::text(PlatformText::Key::MessageKeptIn).arg(SupportService::requestsFilePath()),
            AlertController::Style::Alert);
        // The alert's action may run after the form is gone, so it holds a QPointer, which is null
        // by then, instead of a bare this.
        kept->addAction({PlatformText::text(PlatformText::Key::OK), AlertController::Action::Style::Default,
                         [form = QPointer<RequestViewController>(this)] {
                             if (form)
                                 form->close();
                         }});
        presentViewController(std::move(kept), true);
    }
    // Back to where the form was opened from.
    void close()
    {
        // Above the root of a stack the form is popped. As the root it has nothing beneath it to
        // return to, so the whole navigation controller is dismissed; without a stack the form
        // dismisses itself. The cast gives both arms of the conditional one type.
        NavigationController* navigation = navigationController();
        if (navigation && navigation->viewControllers().size() > 1)
            navigation->popViewControllerAnimated(true);
        else
            (navigation ? static_cast<ViewController*>(navigation) : this)->dismissViewControllerAnimated(true);
    }
    void tell(const QString& problem)
    {
        problem_->setText(problem);
        problem_->show();
    }

    SupportService::RequestConfiguration configuration_;
    QPlainTextEdit* text_ = nullptr;
    QLabel* problem_ = nullptr;
};

// The screen keeps its own copy of request_ and hands it to each form it opens, so the same
// subject and tags serve every tap of the contact button.
class HelpCenterViewController : public ViewController {
public:
    HelpCenterViewController(SupportService::HelpCenterConfiguration helpCenter,
                             SupportService::RequestConfiguration request)
        : helpCenter_(std::move(helpCenter)), request_(std::move(request))
    {
        setTitle(PlatformText::text(PlatformText::Key::HelpCenter));
    }

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(SystemColor::systemBackground);
        auto* column = new QVBoxLayout(view());
        auto* note = new QLabel(PlatformText::text(PlatformText::Key::ArticlesUnavailableOffline), view());
        note->setWordWrap(true);
        auto* contact = actionButton(PlatformText::text(PlatformText::Key::ContactUs), view());
        column->addWidget(note);
        column->addWidget(contact);
        column->addStretch(1);
        QObject::connect(contact, &RaisedButton::clicked, this, [this] {
            auto form = SupportService::shared().requestController(request_);
            // Pushing onto the stack lets the form's close() pop back to this screen; without a
            // stack the form is presented and later dismisses itself.
            if (NavigationController* navigation = navigationController())
                navigation->pushViewController(std::move(form), true);
            else
                presentViewController(std::move(form), true);
        });
    }

private:
    SupportService::HelpCenterConfiguration helpCenter_;
    SupportService::RequestConfiguration request_;
};
}

SupportService& SupportService::shared()
{
    static SupportService service;
    return service;
}

std::unique_ptr<ViewController> SupportService::helpCenterOverviewController(const HelpCenterConfiguration& helpCenter,
                                                                             const RequestConfiguration& request)
{
    // Recorded when the screen is built, whether or not it is ever shown.
    helpCenters_.push_back(helpCenter);
    return std::make_unique<HelpCenterViewController>(helpCenter, request);
}

std::unique_ptr<ViewController> SupportService::requestController(const RequestConfiguration& request)
{
    return std::make_unique<RequestViewController>(request);
}

bool SupportService::send(const RequestConfiguration& configuration, const QString& text, QString* error)
{
    // Appending means reading the array, adding one object and writing everything back: with two
    // requests kept, three are written. The tags are not among the stored fields; they live on
    // only in sent_.
    QJsonArray kept = readJsonFile(requestsFilePath()).array();
    kept.append(QJsonObject{{"id", UUID().uuidString()},
                            {"subject", configuration.subject},
                            {"text", text},
                            {"status", QStringLiteral("open")}});
    // The first request may find no folder yet, so it is made ahead of the write.
    FileManager::createPrivateDirectory(supportDirectory());
    QString writeError;
    if (!FileManager::writeAtomically(requestsFilePath(), QJsonDocument(kept).toJson(), &writeError)) {
        Log::warning(QStringLiteral("support request not kept: %1").arg(writeError));
        if (error)
            *error = writeError;
        return false;
    }
    // Reached only after a successful write, so sentRequests() leaves out requests that the user
    // was told had failed.
    sent_.push_back({configuration, text});
    return true;
}

bool SupportService::isValidConfiguration(const Configuration& configuration)
{
    static const QRegularExpression applicationId(QStringLiteral("^[0-9a-f]{48}$"));
    // Escaping makes the prefix match literally, whatever characters it holds.
    static const QRegularExpression clientId("^" + QRegularExpression::escape(clientIdPrefix) + "[0-9a-f]{20}$");
    const QUrl desk(configuration.deskUrl, QUrl::StrictMode);
    return applicationId.match(configuration.applicationId).hasMatch()
        && clientId.match(configuration.clientId).hasMatch() && desk.isValid() && desk.scheme() == "https"
        && !desk.host().isEmpty();
}

bool SupportService::initialize(const Configuration& configuration)
{
    // The latest call wins: wrong settings after right ones switch the flag off again, while an
    // identity name set in between stays.
    initialized_ = isValidConfiguration(configuration);
    return initialized_;
}

void SupportService::setAnonymousIdentity(const QString& name)
{
    if (initialized_)
        identityName_ = name;
}

QString SupportService::requestsFilePath()
{
    return supportDirectory() + QStringLiteral("/requests.json");
}

QString SupportService::updatesFilePath()
{
    return supportDirectory() + QStringLiteral("/request-updates.json");
}

std::vector<SupportService::Request> SupportService::keptRequests()
{
    std::vector<Request> requests;
    for (const QJsonValue& value : readJsonFile(requestsFilePath()).array()) {
        const QJsonObject object = value.toObject();
        // An entry that is not an object becomes an empty one, has no text id and is skipped.
        // Other fields that are missing or not text come back as empty strings.
        if (object.value("id").isString())
            requests.push_back({object.value("id").toString(), object.value("subject").toString(),
                                object.value("text").toString(), object.value("status").toString()});
    }
    return requests;
}

void SupportService::getRequests(const QStringList& statusFilter, RequestsCompletion completion)
{
    std::vector<Request> requests;
    // The temporary vector lives until the loop ends, so its elements can be moved out. An empty
    // filter matches no status and yields an empty list, not every request.
    for (Request& request : keptRequests()) {
        if (statusFilter.contains(request.status))
            requests.push_back(std::move(request));
    }
    DispatchQueue::main().async(
        [requests = std::move(requests), completion = std::move(completion)] { completion(requests); });
}

void SupportService::getUpdatesForDevice(UpdatesCompletion completion)
{
    // No file leaves this empty, which the completion can tell from a file without new answers,
    // passed on as an empty map.
    std::optional<QMap<QString, int>> updates;
    if (QFile::exists(updatesFilePath())) {
        const QJsonObject object = readJsonFile(updatesFilePath()).object();
        updates.emplace();
        for (auto entry = object.begin(); entry != object.end(); ++entry) {
            // {"a": 2, "b": 0} yields only a with 2. Text and fractional numbers read as 0 and are
            // dropped too.
            if (entry.value().toInt() > 0)
                updates->insert(entry.key(), entry.value().toInt());
        }
        // Removed as soon as it is read, before the completion runs, so the next check does not
        // report the same answers again.
        QFile::remove(updatesFilePath());
    }
    DispatchQueue::main().async(
        [updates = std::move(updates), completion = std::move(completion)] { completion(updates); });
}

std::unique_ptr<ViewController> SupportService::requestControllerForRequest(const QString& requestId)
{
    RequestConfiguration configuration;
    // An unknown identifier still opens a form, with an empty subject. The tags stay empty in
    // either case, as the file does not hold them.
    for (const Request& request : keptRequests()) {
        if (request.id == requestId)
            configuration.subject = request.subject;
    }
    return requestController(configuration);
}

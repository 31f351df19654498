#include "platform/services/SupportService.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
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
        view()->setBackgroundColor(SystemColor::systemBackground());
        auto* column = new QVBoxLayout(view());
        auto* subject = new QLabel(configuration_.subject, view());
        auto* text = new QPlainTextEdit(view());
        auto* send = new QPushButton(PlatformText::text(PlatformText::Key::Send), view());
        column->addWidget(subject);
        column->addWidget(text, 1);
        column->addWidget(send);
        QObject::connect(send, &QPushButton::clicked, this, [this, text] {
            if (text->toPlainText().trimmed().isEmpty())
                return;
            SupportService::shared().send(configuration_, text->toPlainText());
            text->clear();
        });
    }

private:
    SupportService::RequestConfiguration configuration_;
};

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
        view()->setBackgroundColor(SystemColor::systemBackground());
        auto* column = new QVBoxLayout(view());
        auto* note = new QLabel(PlatformText::text(PlatformText::Key::ArticlesUnavailableOffline), view());
        note->setWordWrap(true);
        auto* contact = new QPushButton(PlatformText::text(PlatformText::Key::ContactUs), view());
        column->addWidget(note);
        column->addWidget(contact);
        column->addStretch(1);
        QObject::connect(contact, &QPushButton::clicked, this, [this] {
            auto form = SupportService::shared().requestController(request_);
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
    helpCenters_.push_back(helpCenter);
    return std::make_unique<HelpCenterViewController>(helpCenter, request);
}

std::unique_ptr<ViewController> SupportService::requestController(const RequestConfiguration& request)
{
    return std::make_unique<RequestViewController>(request);
}

void SupportService::send(const RequestConfiguration& configuration, const QString& text)
{
    sent_.push_back({configuration, text});
}

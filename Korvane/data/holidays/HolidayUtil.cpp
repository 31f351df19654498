#include "Korvane/data/holidays/HolidayUtil.h"

#include "Korvane/data/holidays/HolidayServiceSettings.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrlQuery>

#include <algorithm>

namespace {
// Completions run here, one at a time, never on the main thread: the caller's
// store work then goes through the background context.
SerialQueue& delegateQueue()
{
    static SerialQueue queue("HolidayUtil.delegate");
    return queue;
}

// One network manager for the process, living on the main thread with the
// application as parent, so it goes with the application.
QNetworkAccessManager& sharedSession()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

struct CalendarName {
    QString region;
    QString language;
};

std::optional<CalendarName> calendarNameFromIdentifier(const QString& identifier)
{
    const QStringList parts = identifier.split("__");
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return std::nullopt;
    return CalendarName{parts[0], parts[1]};
}

QNetworkRequest holidayRequest(const HolidayServiceSettings& settings, const CalendarName& name)
{
    // Every character outside the unreserved set is percent-encoded, the suffix's
    // "#" and "@" among them, so no part of the name can leave the path segment.
    const QByteArray calendarId = QUrl::toPercentEncoding(name.language + "." + name.region + settings.calendarSuffix);
    QUrl url(settings.baseAddress);
    QString basePath = url.path(QUrl::FullyEncoded);
    if (basePath.endsWith('/'))
        basePath.chop(1);
    url.setPath(basePath + "/calendar/v3/calendars/" + QString::fromLatin1(calendarId) + "/events", QUrl::StrictMode);
    QUrlQuery query;
    query.addQueryItem("key", QString::fromLatin1(QUrl::toPercentEncoding(settings.apiKey)));
    query.addQueryItem("orderBy", "startTime");
    query.addQueryItem("singleEvents", "true");
    url.setQuery(query);

    QNetworkRequest request(url);
    if (!settings.referer.isEmpty())
        request.setRawHeader("referer", settings.referer.toUtf8());
    request.setTransferTimeout(int(settings.timeoutSeconds * 1000));
    // The key travels in the address: never follow it to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!settings.caCertificatesFile.isEmpty() && !tls.addCaCertificates(settings.caCertificatesFile))
        Log::write("holiday service: no CA certificate could be read from the configured file");
    request.setSslConfiguration(tls);
    return request;
}

HolidayError downloadError(const QString& why)
{
    return {HolidayError::Kind::Download, "The holiday download failed: " + why};
}

void finish(HolidayUtil::Block block, std::optional<QList<QJsonObject>> items, std::optional<HolidayError> error)
{
    delegateQueue().async(
        [block = std::move(block), items = std::move(items), error = std::move(error)] { block(items, error); });
}

std::optional<QList<QJsonObject>> itemsOfAnswer(const QJsonDocument& answer)
{
    const QJsonValue items = answer.object().value("items");
    if (!answer.isObject() || !items.isArray())
        return std::nullopt;
    QList<QJsonObject> objects;
    for (const QJsonValue& item : items.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        objects.append(item.toObject());
    }
    return objects;
}

void readAnswer(QNetworkReply* reply, bool tooLarge, HolidayUtil::Block block)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge)
        return finish(std::move(block), std::nullopt, downloadError("the answer is too large"));
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return finish(std::move(block), std::nullopt, downloadError("the server did not answer in time"));
    // An error status carries the service's complaint, not holidays: a failed download.
    if (status >= 400)
        return finish(std::move(block), std::nullopt, downloadError(QString("HTTP status %1").arg(status)));
    if (reply->error() != QNetworkReply::NoError)
        return finish(std::move(block), std::nullopt,
                      downloadError(QString("network error %1").arg(int(reply->error()))));

    QJsonParseError parseError;
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return finish(
            std::move(block), std::nullopt,
            HolidayError{HolidayError::Kind::Parse, "The holiday answer is not JSON: " + parseError.errorString()});
    finish(std::move(block), itemsOfAnswer(answer), std::nullopt);
}

void send(const QNetworkRequest& request, HolidayUtil::Block block)
{
    QNetworkReply* reply = sharedSession().get(request);
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64) {
        if (received > HolidayUtil::kMaximumAnswerBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, tooLarge, block = std::move(block)] {
        reply->deleteLater();
        readAnswer(reply, *tooLarge, block);
    });
}
}

void HolidayUtil::getHolidayAtCountry(const QString& identifier, Block block)
{
    const HolidayServiceSettings settings = HolidayServiceSettings::current();
    const std::optional<CalendarName> name = calendarNameFromIdentifier(identifier);
    if (!name)
        return finish(std::move(block), std::nullopt, downloadError("no holiday calendar is named by the region"));
    if (!settings.isUsable())
        return finish(std::move(block), std::nullopt, downloadError("the holiday service is not configured"));
    const QNetworkRequest request = holidayRequest(settings, *name);
    DispatchQueue::main().async([request, block = std::move(block)]() mutable { send(request, std::move(block)); });
}

std::optional<QDate> HolidayUtil::holidayDateOfItem(const QJsonObject& item)
{
    const QString text = item.value("start").toObject().value("date").toString();
    const bool digitsWhereDigitsBelong = text.size() == 10 && text[4] == '-' && text[7] == '-'
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c == '-' || (c >= '0' && c <= '9'); });
    if (!digitsWhereDigitsBelong)
        return std::nullopt;
    const QDate day(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

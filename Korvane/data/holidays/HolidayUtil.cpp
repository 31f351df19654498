/*
 * Turns a region identifier into one GET request for that region's calendar events and hands the
 * caller's block the answer's items or an error. getHolidayAtCountry checks identifier and
 * settings, builds the request and moves to the main queue, where send starts it; the engine's
 * callback passes the answer to readAnswer. Early refusals and answers alike end in finish, which
 * queues the block on one serial queue shared by all requests. holidayDateOfItem stands apart and
 * reads one item without shared state.
 */
#include "Korvane/data/holidays/HolidayUtil.h"

#include "Korvane/data/holidays/HolidayServiceSettings.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/foundation/Log.h"
#include "platform/system/NetworkEngine.h"
#include "platform/system/NetworkModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>

namespace {
// Completions run here, one at a time, never on the main thread: the caller's
// store work then goes through the background context.
SerialQueue& delegateQueue()
{
    // Made at the first use and shared from then on; C++ makes this initialization safe when two
    // threads arrive together.
    static SerialQueue queue("HolidayUtil.delegate");
    return queue;
}

struct CalendarName {
    QString region;
    QString language;
};

std::optional<CalendarName> calendarNameFromIdentifier(const QString& identifier)
{
    // "japanese__ja" gives region "japanese" and language "ja". "japanese" gives one part,
    // "a__b__c" three and "__ja" an empty region, so all of these are refused.
    const QStringList parts = identifier.split("__");
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return std::nullopt;
    return CalendarName{parts[0], parts[1]};
}

HttpRequest holidayRequest(const HolidayServiceSettings& settings, const CalendarName& name)
{
    // Every character outside the unreserved set is percent-encoded, the suffix's
    // "#" and "@" among them, so no part of the name can leave the path segment.
    const QByteArray calendarId = QUrl::toPercentEncoding(name.language + "." + name.region + settings.calendarSuffix);
    QUrl url(settings.baseAddress);
    // The path is taken in encoded form because it is put back below in StrictMode, which reads
    // percent signs as existing escapes. The default decoded mode would escape them again and turn
    // "%23" into "%2523". Dropping a final slash makes "/api/" and "/api" lead to the same
    // address.
    QString basePath = url.path(QUrl::FullyEncoded);
    if (basePath.endsWith('/'))
        basePath.chop(1);
    url.setPath(basePath + "/calendar/v3/calendars/" + QString::fromLatin1(calendarId) + "/events", QUrl::StrictMode);
    QUrlQuery query;
    // QUrlQuery takes its items as already encoded, so a "&" or "+" inside the key has to be
    // escaped first to remain part of the value.
    query.addQueryItem("key", QString::fromLatin1(QUrl::toPercentEncoding(settings.apiKey)));
    query.addQueryItem("orderBy", "startTime");
    query.addQueryItem("singleEvents", "true");
    // Replaces the whole query, so a query written in the base address does not survive.
    url.setQuery(query);

    HttpRequest request;
    request.url = url;
    if (!settings.referer.isEmpty())
        request.headers.append({"referer", settings.referer.toUtf8()});
    // The engine takes whole milliseconds: 2.5 seconds become 2500, and fractions of a millisecond
    // are cut off.
    request.timeoutMilliseconds = int(settings.timeoutSeconds * 1000);
    request.extraCaCertificatesFile = settings.caCertificatesFile;
    request.maximumBodyBytes = HolidayUtil::kMaximumAnswerBytes;
    return request;
}

HolidayError downloadError(const QString& why)
{
    return {HolidayError::Kind::Download, "The holiday download failed: " + why};
}

// The closure owns the block and both results, because the caller's copies are gone by the time
// the queue runs it.
void finish(HolidayUtil::Block block, std::optional<QList<QJsonObject>> items, std::optional<HolidayError> error)
{
    delegateQueue().async(
        [block = std::move(block), items = std::move(items), error = std::move(error)] { block(items, error); });
}

// All or nothing: a single entry that is not an object rejects the whole list. An empty array is
// still a list and gives an empty one, not none.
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

// The order of the checks picks the message. Named engine errors come first, then the status, then
// the remaining errors, so an answer with status 404 and a general network error is reported as
// the status.
void readAnswer(const HttpAnswer& answer, HolidayUtil::Block block)
{
    if (answer.error == HttpAnswer::Error::Unavailable)
        return finish(std::move(block), std::nullopt, downloadError("this program cannot use the network"));
    if (answer.error == HttpAnswer::Error::TooLarge)
        return finish(std::move(block), std::nullopt, downloadError("the answer is too large"));
    if (answer.error == HttpAnswer::Error::TimedOut)
        return finish(std::move(block), std::nullopt, downloadError("the server did not answer in time"));
    // An error status carries the service's complaint, not holidays: a failed download.
    if (answer.status >= 400)
        return finish(std::move(block), std::nullopt, downloadError(QString("HTTP status %1").arg(answer.status)));
    if (answer.error != HttpAnswer::Error::None)
        return finish(std::move(block), std::nullopt,
                      downloadError(QString("network error %1").arg(answer.failureCode)));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return finish(
            std::move(block), std::nullopt,
            HolidayError{HolidayError::Kind::Parse, "The holiday answer is not JSON: " + parseError.errorString()});
    // JSON without a usable "items" array reaches the block with neither items nor error, so a
    // block must not take a missing error as proof of a list.
    finish(std::move(block), itemsOfAnswer(document), std::nullopt);
}

void send(const HttpRequest& request, HolidayUtil::Block block)
{
    NetworkEngine* engine = NetworkModule::engine();
    // A missing engine is turned into an answer of its own, so this case takes the same way to the
    // block as a failed request.
    if (!engine)
        return readAnswer(HttpAnswer{0, HttpAnswer::Error::Unavailable, 0, {}}, std::move(block));
    // The callback keeps its own copy of the block, since send has usually returned when the
    // answer arrives. A false result only adds a warning to the log; the block is not called for
    // it here.
    const bool certificatesRead = engine->get(
        request, [block = std::move(block)](const HttpAnswer& answer) { readAnswer(answer, block); });
    if (!certificatesRead)
        Log::warning("holiday service: no CA certificate could be read from the configured file");
}
}

void HolidayUtil::getHolidayAtCountry(const QString& identifier, Block block)
{
    const HolidayServiceSettings settings = HolidayServiceSettings::current();
    const std::optional<CalendarName> name = calendarNameFromIdentifier(identifier);
    // The identifier is checked before the settings, so a wrong region is reported as such even
    // when the service is not configured.
    if (!name)
        return finish(std::move(block), std::nullopt, downloadError("no holiday calendar is named by the region"));
    if (!settings.isUsable())
        return finish(std::move(block), std::nullopt, downloadError("the holiday service is not configured"));
    const HttpRequest request = holidayRequest(settings, *name);
    // The lambda is mutable so that the block can be moved out of it; in a const closure std::move
    // would copy.
    DispatchQueue::main().async([request, block = std::move(block)]() mutable { send(request, std::move(block)); });
}

std::optional<QDate> HolidayUtil::holidayDateOfItem(const QJsonObject& item)
{
    const QString text = item.value("start").toObject().value("date").toString();
    // The length is tested first, which keeps the two index accesses in range. A missing "start"
    // or "date" gives an empty text and fails here, as does a longer text with a time of day.
    const bool digitsWhereDigitsBelong = text.size() == 10 && text[4] == '-' && text[7] == '-'
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c == '-' || (c >= '0' && c <= '9'); });
    if (!digitsWhereDigitsBelong)
        return std::nullopt;
    const QDate day(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // The shape alone does not make a day: "2023-02-29" passes the check above and is refused
    // here.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

#include "Korvane/data/model/KVNDataController.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/share/ShareDocument.h"
#include "Korvane/data/util/KVNUserMessages.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UUID.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Imports share the background context; running them one at a time keeps one
// import's month replacement from interleaving with another's.
SerialQueue& importQueue()
{
    static SerialQueue queue(QStringLiteral("KVNDataController.shareImport"));
    return queue;
}

void reportImportFailure(const QString& key, const std::function<void(KVNUser*)>& block)
{
    DispatchQueue::main().async([key, block] {
        KVNUserMessages::error(Bundle::mainBundle().localizedString(key));
        if (block)
            block(nullptr);
    });
}

} // namespace

std::optional<QByteArray> KVNDataController::getJsonDataAtMonth(int month, int atYear)
{
    std::optional<QByteArray> data;
    managedObjectContext()->performAndWait([&] {
        KVNUser* owner = defaultUser();
        const QList<KVNEvent*> events = shiftEventsWithUser(owner, atYear, month);
        if (events.isEmpty())
            return;
        QJsonArray eventObjects;
        for (KVNEvent* event : events)
            eventObjects.append(event->dictionaryForJson());
        QJsonArray patternObjects;
        KVNCompany* company = owner->defaultCompany();
        for (KVNShiftPattern* pattern : shiftPatternsWithCompany(company))
            patternObjects.append(pattern->dictionaryForJson());
        const QJsonArray document{atYear,
                                  month,
                                  owner->dictionaryForJson(),
                                  company ? company->dictionaryForJson() : QJsonObject(),
                                  patternObjects,
                                  eventObjects};
        data = QJsonDocument(document).toJson(QJsonDocument::Indented);
    });
    return data;
}

void KVNDataController::saveReceivedJsonData(const QByteArray& data, std::function<void(KVNUser*)> block)
{
    importQueue().async([data, block = std::move(block)] {
        const std::optional<ShareDocument> document = ShareDocument::read(data);
        if (!document)
            return reportImportFailure(QStringLiteral("CanNotImportData"), block);
        KVNCoreDataManager& manager = KVNCoreDataManager::sharedManager();
        // The import works in a context of its own above the main context: the entries it
        // replaces and makes go with it, instead of staying in the shared background
        // context for good, one month's worth more with every file received.
        ManagedObjectContext importContext(ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                           QStringLiteral("store.context.import"));
        importContext.setParentContext(manager.managedObjectContext());
        KVNDataController dataController(&importContext);
        if (!dataController.importShareDocument(*document))
            return reportImportFailure(QStringLiteral("CanNotImportYourData"), block);
        // Received is told saved only once the file holds it: a kill a moment later
        // must not lose it.
        const bool written = manager.saveContextToPersistentStore();
        const QString personUUID = document->personUUID();
        DispatchQueue::main().async([personUUID, block, written] {
            NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar);
            KVNUser* person = KVNDataController().userWithUUID(personUUID);
            if (!written) {
                // Kept for the next save; the person's name says which file it was.
                KVNUserMessages::error((person ? person->name() : QString())
                                       + Bundle::mainBundle().localizedString(QStringLiteral("ReceivedDataNotSaved")));
                person = nullptr;
            }
            if (block)
                block(person);
        });
    });
}

bool KVNDataController::importShareDocument(const ShareDocument& document)
{
    bool imported = false;
    managedObjectContext()->performAndWait([&] {
        KVNUser* owner = defaultUser();
        // A uuid is the same whatever the case of its hexadecimal digits: a lower-case
        // spelling of the owner's is still the owner's own month.
        if (document.personUUID().compare(owner->uuid(), Qt::CaseInsensitive) == 0)
            return;
        // What belongs to the owner is never the document's to change.
        KVNCompany* ownerCompany = owner->defaultCompany();
        const auto isOwners = [ownerCompany](KVNShiftPattern* pattern) {
            return pattern && ownerCompany && pattern->company() == ownerCompany;
        };

        KVNUser* person = userWithUUID(document.personUUID());
        if (person)
            deleteShiftEventsWithUser(person, document.year, document.month);
        else
            person = createUser();
        person->setValuesWithJsonDic(document.person);
        person->setIsDefault(false);

        KVNCompany* company = document.companyUUID().isEmpty() ? nullptr : companyWithUUID(document.companyUUID());
        if (!company || company == ownerCompany)
            company = createCompanyWithUser(person);
        person->setDefaultCompany(company);

        QHash<QString, KVNShiftPattern*> patternsByUUID;
        for (const QJsonObject& object : document.patterns) {
            const QString uuid = object.value("uuid").toString();
            KVNShiftPattern* pattern = shiftPatternWithUUID(uuid);
            const bool takesOwnersUUID = isOwners(pattern);
            if (!pattern || takesOwnersUUID)
                pattern = createShiftPattern();
            pattern->setValuesWithJsonDic(object);
            if (takesOwnersUUID)
                pattern->setUuid(UUID().uuidString());
            pattern->setCompany(company);
            patternsByUUID.insert(uuid, pattern);
        }

        for (const QJsonObject& object : document.events) {
            KVNEvent* event = createEvent();
            event->setValuesWithJsonDic(object);
            const QString patternUUID = ShareDocument::patternUUIDOfEvent(object);
            KVNShiftPattern* pattern = patternsByUUID.value(patternUUID);
            if (!pattern && !patternUUID.isEmpty()) {
                pattern = shiftPatternWithUUID(patternUUID);
                if (isOwners(pattern))
                    pattern = nullptr;
            }
            event->setShiftPattern(pattern);
            event->setUser(person);
        }
        save();
        imported = true;
    });
    return imported;
}

#pragma once

#include "platform/store/EntityDeclaration.h"
#include "platform/store/ManagedObject.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class KVNCompany;
class KVNEvent;

// The person's properties in slot order, declared once (platform/store/EntityDeclaration.h).
// A person's entries go with the person: no entry is left without one.
#define KVN_USER_PROPERTIES(ATTRIBUTE, TO_ONE, TO_MANY)                                                                \
    ATTRIBUTE(name, String)                                                                                            \
    ATTRIBUTE(uuid, String)                                                                                            \
    ATTRIBUTE(position, Integer16)                                                                                     \
    ATTRIBUTE(isDefault, Boolean)                                                                                      \
    TO_ONE(defaultCompany, KVNCompany, users)                                                                          \
    TO_MANY(events, KVNEvent, user, Cascade)

// A person whose calendar the application holds; the owner of the device has isDefault.
class KVNUser : public ManagedObject {
public:
    STORE_ENTITY(KVNUser, KVN_USER_PROPERTIES);

    static const QString& entityName();

    QString name() const { return stringValue(Slot::name); }
    void setName(const QString& name) { setStringValue(Slot::name, name); }
    QString uuid() const { return stringValue(Slot::uuid); }
    void setUuid(const QString& uuid) { setStringValue(Slot::uuid, uuid); }
    int position() const { return integerValue(Slot::position); }
    void setPosition(int position) { setValue(Slot::position, qint64(position)); }
    bool isDefault() const { return boolValue(Slot::isDefault); }
    void setIsDefault(bool isDefault) { setValue(Slot::isDefault, qint64(isDefault)); }

    KVNCompany* defaultCompany() const;
    void setDefaultCompany(const KVNCompany* company);
    QList<KVNEvent*> events() const;

    // The name is still the localized default name of a new person.
    bool isDefaultName() const;

    // ==== Share-file codec (KVNUser+Json.cpp)
    QJsonObject dictionaryForJson() const;
    void setValuesWithJsonDic(const QJsonObject& dictionary);
    // ==== end of share-file codec
};

#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QJsonObject>
#include <QString>

class KVNCompany;
class KVNEvent;

// A person whose calendar the application holds; the owner of the device has isDefault.
class KVNUser : public ManagedObject {
public:
    enum Property { Name, Uuid, Position, IsDefault, DefaultCompanyRelation, EventsRelation };

    static const QString& entityName();

    QString name() const { return stringValue(Name); }
    void setName(const QString& name) { setStringValue(Name, name); }
    QString uuid() const { return stringValue(Uuid); }
    void setUuid(const QString& uuid) { setStringValue(Uuid, uuid); }
    int position() const { return integerValue(Position); }
    void setPosition(int position) { setValue(Position, qint64(position)); }
    bool isDefault() const { return boolValue(IsDefault); }
    void setIsDefault(bool isDefault) { setValue(IsDefault, qint64(isDefault)); }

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

#pragma once

#include "platform/store/EntityDeclaration.h"
#include "platform/store/ManagedObject.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class KVNShiftPattern;
class KVNUser;

// The company's properties in slot order, declared once (platform/store/EntityDeclaration.h).
#define KVN_COMPANY_PROPERTIES(ATTRIBUTE, TO_ONE, TO_MANY)                                                             \
    ATTRIBUTE(name, String)                                                                                            \
    ATTRIBUTE(uuid, String)                                                                                            \
    ATTRIBUTE(postion, Integer16)                                                                                      \
    TO_MANY(shiftPatterns, KVNShiftPattern, company, Nullify)                                                          \
    TO_MANY(users, KVNUser, defaultCompany, Nullify)

// A group of shift patterns that persons share.
class KVNCompany : public ManagedObject {
public:
    STORE_ENTITY(KVNCompany, KVN_COMPANY_PROPERTIES);

    static const QString& entityName();

    QString name() const { return stringValue(Slot::name); }
    void setName(const QString& name) { setStringValue(Slot::name, name); }
    QString uuid() const { return stringValue(Slot::uuid); }
    void setUuid(const QString& uuid) { setStringValue(Slot::uuid, uuid); }
    // Spelled so in the stored model; nothing reads or writes it.
    int postion() const { return integerValue(Slot::postion); }
    void setPostion(int position) { setValue(Slot::postion, qint64(position)); }

    QList<KVNShiftPattern*> shiftPatterns() const;
    QList<KVNUser*> users() const;

    // ==== Share-file codec (KVNCompany+Json.cpp)
    QJsonObject dictionaryForJson() const;
    // ==== end of share-file codec
};

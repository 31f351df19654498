#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QJsonObject>
#include <QString>

class KVNShiftPattern;
class KVNUser;

// A group of shift patterns that persons share.
class KVNCompany : public ManagedObject {
public:
    enum Property { Name, Uuid, Postion, ShiftPatternsRelation, UsersRelation };

    static const QString& entityName();

    QString name() const { return stringValue(Name); }
    void setName(const QString& name) { setStringValue(Name, name); }
    QString uuid() const { return stringValue(Uuid); }
    void setUuid(const QString& uuid) { setStringValue(Uuid, uuid); }
    // Spelled so in the stored model; nothing reads or writes it.
    int postion() const { return integerValue(Postion); }
    void setPostion(int position) { setValue(Postion, qint64(position)); }

    QList<KVNShiftPattern*> shiftPatterns() const;
    QList<KVNUser*> users() const;

    // ==== Share-file codec (KVNCompany+Json.cpp)
    QJsonObject dictionaryForJson() const;
    // ==== end of share-file codec
};

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A month of shifts received from another copy of the application, checked whole
// before anything is stored: the file comes from outside, so a document that
// could break the store's invariants (numbers out of range, entries of another
// month, holidays, notes, two shifts on one day) is refused as a whole.
class ShareDocument {
public:
    static constexpr qint64 kMaximumBytes = 4 * 1024 * 1024;

    // The document, or none when it is not a month of shifts ("CanNotImportData").
    static std::optional<ShareDocument> read(const QByteArray& data);

    int year = 0;
    int month = 0;
    QJsonObject person;
    QJsonObject company;
    QList<QJsonObject> patterns;
    QList<QJsonObject> events;

    QString personUUID() const { return person.value("uuid").toString(); }
    QString companyUUID() const { return company.value("uuid").toString(); }
    static QString patternUUIDOfEvent(const QJsonObject& event);
};

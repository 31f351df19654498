/*
 * Gives the store tests a small model, a chain of three contexts over one file, and helpers that
 * insert objects and turn fetched ones into text. A test derives from StoreTest, builds a
 * StoreStack on path(), inserts through one of its contexts and calls saveChain() to bring the
 * changes down to the file. A second stack on the same path reads back what was written. Version 1
 * of the model exists so that migration can be tested.
 */
#pragma once

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A small model: a team has members (nullified when the team goes), a member has
// entries (deleted with the member).
inline ManagedObjectModel makeModel(int version = 2)
{
    using T = AttributeType;
    // A relationship names its target entity and the property at the other end, so renaming one
    // end means changing the other's declaration too.
    EntityDescription member(QStringLiteral("Member"), nullptr);
    member.attribute(QStringLiteral("name"), T::String)
        .attribute(QStringLiteral("rank"), T::Integer16)
        .toOne(QStringLiteral("team"), QStringLiteral("Team"), QStringLiteral("members"))
        .toMany(QStringLiteral("entries"), QStringLiteral("Entry"), QStringLiteral("member"), DeleteRule::Cascade);
    // Version 2 adds this column with a default of 1, which members from a version 1 file take
    // when it is migrated.
    if (version >= 2)
        member.attribute(QStringLiteral("active"), T::Boolean, qint64(1));
    EntityDescription entry(QStringLiteral("Entry"), nullptr);
    entry.attribute(QStringLiteral("kind"), T::Integer16)
        .attribute(QStringLiteral("day"), T::Integer16)
        .attribute(QStringLiteral("start"), T::Double)
        .attribute(QStringLiteral("text"), T::String)
        .toOne(QStringLiteral("member"), QStringLiteral("Member"), QStringLiteral("entries"))
        .index({QStringLiteral("member"), QStringLiteral("kind"), QStringLiteral("day")});
    std::vector<EntityDescription> entities{member, entry};
    if (version >= 2) {
        EntityDescription team(QStringLiteral("Team"), nullptr);
        team.attribute(QStringLiteral("title"), T::String)
            .toMany(QStringLiteral("members"), QStringLiteral("Member"), QStringLiteral("team"), DeleteRule::Nullify);
        entities.push_back(team);
    } else {
        // The older model knew no teams: its members point nowhere.
        entities[0] = EntityDescription(QStringLiteral("Member"), nullptr);
        // Built anew because the Member above already refers to Team, which this version lacks. It
        // relies on Member being first in the list.
        entities[0]
            .attribute(QStringLiteral("name"), T::String)
            .attribute(QStringLiteral("rank"), T::Integer16)
            .toMany(QStringLiteral("entries"), QStringLiteral("Entry"), QStringLiteral("member"), DeleteRule::Cascade);
    }
    return ManagedObjectModel(version, std::move(entities));
}

// The three-level chain the application uses: store context on the file, main
// context above it, background context above that.
struct StoreStack {
    explicit StoreStack(const QString& path, const ManagedObjectModel& model) : coordinator(model)
    {
        // A failure is only noted in opened and error, and the contexts are linked regardless, so
        // tests can also see how they run without a store.
        opened = coordinator.addPersistentStore(path, &error);
        store.setPersistentStoreCoordinator(&coordinator);
        main.setParentContext(&store);
        background.setParentContext(&main);
    }

    // The contexts are given the addresses of members declared before them. Members are destroyed
    // in reverse, so background goes first and the coordinator last; keep this order.
    PersistentStoreCoordinator coordinator;
    StoreError error;
    bool opened = false;
    ManagedObjectContext store{ManagedObjectContext::ConcurrencyType::PrivateQueue};
    ManagedObjectContext main{ManagedObjectContext::ConcurrencyType::MainQueue};
    ManagedObjectContext background{ManagedObjectContext::ConcurrencyType::PrivateQueue};

    // Saves from the top down, as each save moves changes just one level. It stops at the first
    // failure, and what has moved by then stays there: without a store, main's changes end up
    // waiting in the store context.
    bool saveChain() { return background.save() && main.save() && store.save(); }
};

class StoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("Test.sqlite")); }

    ManagedObject* member(ManagedObjectContext& context, const QString& name, int rank = 0)
    {
        ManagedObject* object = context.insertNewObject(QStringLiteral("Member"));
        object->setValueForKey(QStringLiteral("name"), name);
        object->setValueForKey(QStringLiteral("rank"), qint64(rank));
        return object;
    }

    ManagedObject* entry(ManagedObjectContext& context, ManagedObject* owner, int kind, int day, double start,
                         const QString& text = {})
    {
        ManagedObject* object = context.insertNewObject(QStringLiteral("Entry"));
        // A reference is held as the owner's primary key, which an object has even before its
        // first save. Without an owner it is null.
        object->setValueForKey(QStringLiteral("member"), owner ? StoreValue(owner->primaryKey()) : StoreValue());
        object->setValueForKey(QStringLiteral("kind"), qint64(kind));
        object->setValueForKey(QStringLiteral("day"), qint64(day));
        object->setValueForKey(QStringLiteral("start"), start);
        // Only a null string becomes an absent value; an empty one that is not null is stored as
        // text.
        object->setValueForKey(QStringLiteral("text"), text.isNull() ? StoreValue() : StoreValue(text));
        return object;
    }

    static QStringList texts(const std::optional<QList<ManagedObject*>>& objects, const QString& key)
    {
        QStringList result;
        // A failed fetch gives an empty list here, just like one that found nothing. Values that
        // are not text are written as numbers, so 100.5 becomes "100.5".
        for (ManagedObject* object : objects.value_or(QList<ManagedObject*>())) {
            const StoreValue value = object->valueForKey(key);
            result << (std::holds_alternative<QString>(value) ? std::get<QString>(value)
                                                              : QString::number(doubleValue(value)));
        }
        return result;
    }

    // A folder of its own for each test. It outlives the stacks made in the test's body, so their
    // files are closed before it is removed.
    QTemporaryDir dir;
    ManagedObjectModel model = makeModel();
};

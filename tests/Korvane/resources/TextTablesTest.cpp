// The localized texts are split into one file per area; a key written in two of them shows
// whichever file is read last, so each key lives in exactly one file, in every language.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QHash<QString, QStringList> filesOfEachKey(const QString& language)
{
    QHash<QString, QStringList> files;
    const QDir folder(QStringLiteral(":/bundle/%1.lproj").arg(language));
    for (const QString& name : folder.entryList({QStringLiteral("Localizable*.json")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QJsonDocument table = QJsonDocument::fromJson(file.readAll());
        EXPECT_TRUE(table.isObject()) << name.toStdString();
        for (const QString& key : table.object().keys())
            files[key].append(name);
    }
    return files;
}

TEST(TextTables, EachKeyIsWrittenInOneFileAndEveryLanguageHasTheSameKeys)
{
    QSet<QString> keysOfEnglish;
    for (const char* language : {"en", "ja"}) {
        const QHash<QString, QStringList> files = filesOfEachKey(QString::fromLatin1(language));
        ASSERT_FALSE(files.isEmpty()) << language;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1)
                << language << " " << it.key().toStdString() << " in " << it.value().join(", ").toStdString();
        const QSet<QString> keys(files.keyBegin(), files.keyEnd());
        if (keysOfEnglish.isEmpty())
            keysOfEnglish = keys;
        else
            EXPECT_EQ(keys, keysOfEnglish) << language;
    }
}

} // namespace

/*
 * Puts something unusable where the store file belongs, opens it through a StoreStack and checks
 * what is reported and what is left on disk. In the parameterized test a row's damage selects how
 * the file is prepared, and its other fields hold the expected reason. The bytes are recorded
 * after the damage and compared once the stack is closed and access is restored. The second test
 * covers paths that hold no regular file at all.
 */
#include "ObjectStoreFixture.h"

#include "tests/support/DamagedFile.h"
#include "tests/support/WriteProtection.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// RandomBytes is written from nothing; the others start from a healthy store. The last three leave
// its bytes alone and take away only access.
enum class Damage { RandomBytes, DamagedSchema, DamagedPages, ReadOnlyFile, ReadOnlyFolder, Unreadable };

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct BrokenFile {
    const char* name;
    Damage damage;
    StoreOpenError::Kind kind;
    const char* sqliteText;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// BrokenFile. Failures then show the row's name instead of raw bytes.
void PrintTo(const BrokenFile& row, std::ostream* out)
{
    *out << row.name;
}

// A store file that cannot be opened for one reason each. The coordinator must say why
// (kind and SQLite's own text), run on with empty fetches and leave the file's bytes
// exactly as they were, whatever it tried.
class BrokenStoreFileTest : public StoreTest, public ::testing::WithParamInterface<BrokenFile> {
protected:
    // A healthy store of one member, closed, so that all of it is in the file itself.
    void writeStore()
    {
        StoreStack stack(path(), model);
        ASSERT_TRUE(stack.opened) << stack.error.localizedDescription.toStdString();
        member(stack.main, "Kept");
        ASSERT_TRUE(stack.saveChain());
    }
};

TEST_P(BrokenStoreFileTest, IsReportedWithItsReasonAndLeftAsItWas)
{
    const BrokenFile& row = GetParam();
    if (row.damage == Damage::RandomBytes) {
        ASSERT_TRUE(DamagedFile::write(path(), DamagedFile::randomBytes(3 * 4096)));
    } else {
        writeStore();
    }
    if (row.damage == Damage::DamagedSchema || row.damage == Damage::DamagedPages) {
        // An SQLite file starts with a 100-byte header, and the schema follows on the same page.
        // Scrambling after byte 100 spoils the schema under a valid header; scrambling after 4096
        // keeps the whole first page and spoils only later ones.
        constexpr qsizetype kHeader = 100;
        constexpr qsizetype kFirstPage = 4096;
        ASSERT_TRUE(DamagedFile::scrambleAfter(path(), row.damage == Damage::DamagedSchema ? kHeader : kFirstPage));
    }
    // Has to come before the protection below, since a file of mode 0000 could not be read for the
    // comparison.
    const QByteArray before = DamagedFile::contents(path());
    ASSERT_FALSE(before.isEmpty());

    std::optional<WriteProtection> protection;
    if (row.damage == Damage::ReadOnlyFile || row.damage == Damage::ReadOnlyFolder) {
        protection.emplace(row.damage == Damage::ReadOnlyFile ? path() : dir.path());
        if (!protection->isActive())
            GTEST_SKIP() << "running as root on a file system without the immutable attribute: nothing can "
                            "make the file unwritable for this user";
    }
    if (row.damage == Damage::Unreadable) {
        if (::geteuid() == 0)
            GTEST_SKIP() << "running as root: file permissions do not bind, root reads a file of mode 0000";
        ASSERT_TRUE(QFile::setPermissions(path(), {}));
    }
    {
        // Lives in a block of its own so that the store is closed before the bytes and the side
        // files are checked.
        StoreStack stack(path(), model);
        EXPECT_FALSE(stack.opened);
        EXPECT_FALSE(stack.coordinator.hasPersistentStore());
        // This code is the same for all rows; the kind and SQLite's text tell them apart.
        EXPECT_EQ(stack.error.code, StoreError::Code::CannotOpen);
        const std::optional<StoreOpenError> error = stack.coordinator.openError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), row.kind);
        EXPECT_EQ(error->message(), row.sqliteText);
        EXPECT_EQ(error->path(), path());
        EXPECT_TRUE(stack.error.localizedDescription.contains(row.sqliteText));

        // Without a store a fetch still succeeds, with an empty list and not with nullopt.
        const auto fetched = stack.main.executeFetchRequest(FetchRequest("Member"));
        ASSERT_TRUE(fetched);
        EXPECT_TRUE(fetched->isEmpty());
        // The insertion is accepted in memory; the chain fails when it comes to write to a store
        // that is not there.
        member(stack.main, "Typed after the failure");
        EXPECT_FALSE(stack.saveChain());
    }
    // The protection goes first, because an immutable file refuses a change of permissions. The
    // permissions are then restored so that the unreadable file can be read back.
    protection.reset();
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(DamagedFile::contents(path()), before);
    EXPECT_FALSE(QFile::exists(path() + "-wal"));
    EXPECT_FALSE(QFile::exists(path() + "-shm"));
}

using Kind = StoreOpenError::Kind;
// DamagedPages expects a failure on opening although its first page is whole, so the opening check
// has to look beyond the schema. The read-only rows hold a healthy store and are refused all the
// same.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenStoreFileTest,
    ::testing::Values(
        BrokenFile{"NotADatabase", Damage::RandomBytes, Kind::NotADatabase, "file is not a database"},
        BrokenFile{"ValidHeaderDamagedSchema", Damage::DamagedSchema, Kind::Damaged,
                   "database disk image is malformed"},
        BrokenFile{"ValidFirstPageDamagedPages", Damage::DamagedPages, Kind::Damaged,
                   "database disk image is malformed"},
        BrokenFile{"ReadOnlyFile", Damage::ReadOnlyFile, Kind::ReadOnly, "attempt to write a readonly database"},
        BrokenFile{"ReadOnlyFolder", Damage::ReadOnlyFolder, Kind::ReadOnly, "attempt to write a readonly database"},
        BrokenFile{"Unreadable", Damage::Unreadable, Kind::NoPermission, "unable to open database file"}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

// A pipe or a device where the store file goes is no store: refused before SQLite opens it,
// said as a file that is no calendar database, and left where it is.
TEST_F(StoreTest, APipeOrADeviceInPlaceOfTheStoreFileIsRefusedAndLeftAlone)
{
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "link to a device");
        QFile::remove(path());
        if (pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path()));
        // Opening a pipe can wait for its other end, and /dev/zero never runs out of bytes, so the
        // kind of file has to be settled before any of it is read.
        StoreStack stack(path(), model);
        EXPECT_FALSE(stack.opened);
        const std::optional<StoreOpenError> error = stack.coordinator.openError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::NotADatabase);
        EXPECT_EQ(error->message(), QStringLiteral("not a regular file"));
        const QFileInfo left(path());
        // QFileInfo follows links, so the link is checked as a link; the pipe must still exist and
        // still not be a regular file.
        EXPECT_TRUE(pipe ? !left.isFile() && left.exists() : left.isSymLink());
        EXPECT_FALSE(QFile::exists(path() + "-wal"));
    }
}

} // namespace

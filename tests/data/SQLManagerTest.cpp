/*
 * Exercises the SQLite wrapper through its single instance, on a database file in the fixture's
 * writable directory. The tests that work with rows open the database, create the tables they
 * need, and then check both the values returned and failed(), because several reads give the same
 * result for a missing row and for an error. A SideConnection opens the same file independently
 * wherever the wrapper's own view is not enough: to read the schema, plant rows or triggers, hold
 * a lock, or see only what has been committed. The last tests nest transactions and then run the
 * game's own loaders and savers over good, failing and locked files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "PersistenceFixture.h"
#include "engine/io/FileUtils.h"

namespace {

using persistence::SideConnection;

class SQLManagerTest : public persistence::PersistenceTest {
protected:
    // Hands out the one shared instance, so consecutive calls in a test act on the same connection
    // and the same failed() state.
    static SQLManager& db() { return *SQLManager::getInstance(); }
};

TEST_F(SQLManagerTest, AFreshFileHasNoTablesAndEachIsCreatedOnce) {
    ASSERT_TRUE(db().createSqlDatebase());
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
    // Pairs a table's name with the member function that creates it, so that one loop can put all
    // five through the same steps.
    const struct {
        const char* name;
        bool (SQLManager::*create)();
    } tables[] = {{"Common", &SQLManager::createCommonTable},
                  {"Level", &SQLManager::createLevelTable},
                  {"Lead", &SQLManager::createLeadTable},
                  {"Item1", &SQLManager::createItemTable},
                  {"Lead1", &SQLManager::createLead1Table}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.name);
        EXPECT_FALSE(db().tabeleIsExits(table.name));
        // Not finding the table is an answer and not an error, so the lookup must leave failed()
        // clear.
        EXPECT_FALSE(db().failed());
        EXPECT_TRUE((db().*table.create)());
        EXPECT_TRUE(db().tabeleIsExits(table.name));
        // Creating a table that is already there returns false; the count of 0 on the next line
        // shows that the existing table can still be read afterwards.
        EXPECT_FALSE((db().*table.create)());
        EXPECT_EQ(db().getTableCount(table.name), 0);
    }
    db().closeDataBase();

    SideConnection side(databasePath());
    // SQLite keeps the column list as it was written, so this comparison pins the exact spelling
    // of the columns and their types. Any edit to the create statement shows up here.
    EXPECT_EQ(side.column("select sql from sqlite_master where name='Level'"),
              std::vector<std::string>{"CREATE TABLE Level(ID integer,configure test)"});
}

TEST_F(SQLManagerTest, RowsAreKeyedByNumberAndTextsComeBackByteForByte) {
    ASSERT_TRUE(db().createSqlDatebase());
    ASSERT_TRUE(db().createCommonTable());
    // Quotes, a closing quote followed by a statement, the shared awkward sample and an empty
    // text: each has to reach the column as a plain value, or the comparison in the loop fails.
    const std::string texts[] = {
        R"({"info":{"Des":"It's a \"boss\"","object":"EnemyDesList"}})",
        "'); drop table Common; --",
        persistence::kAwkward,
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // On the first pass the table is still empty, so this also shows that deleting a row that
        // does not exist counts as success.
        EXPECT_TRUE(db().deleteCommonData("1"));
        EXPECT_TRUE(db().insertCommonData("1", text));
        EXPECT_EQ(db().getCommondata("1"), text);
    }
    // Delete then insert keeps exactly one row per ID.
    EXPECT_EQ(db().getTableCount("Common"), 1);
    // A single space is what a read gives when there is no row. The empty text stored by the loop
    // came back as "", so the two cases stay distinguishable.
    EXPECT_EQ(db().getCommondata("2"), " ");
    EXPECT_FALSE(db().failed());

    // An insert does not replace: the second one succeeds too, yet the read still gives "first".
    // Changing a stored text therefore takes an update, or a delete before the insert as in the
    // loop above.
    EXPECT_TRUE(db().insertCommonData("2", "first"));
    EXPECT_TRUE(db().insertCommonData("2", "second"));
    EXPECT_EQ(db().getCommondata("2"), "first");
    EXPECT_TRUE(db().updateCommonData("2", "both"));
    EXPECT_EQ(db().getCommondata("2"), "both");
    EXPECT_TRUE(db().deleteCommonData("2"));
    EXPECT_EQ(db().getCommondata("2"), " ");
    db().closeDataBase();

    SideConnection side(databasePath());
    // IDs are passed in as strings but stored as integers. Row 2 has been deleted by now, so the
    // single entry belongs to row 1.
    EXPECT_EQ(side.column("select typeof(ID) from Common"), std::vector<std::string>{"integer"});
    // insertCommonData takes a string and has no way to express NULL, so the second connection
    // plants one. The wrapper has to read it like a missing row, as " ", without reporting a
    // failure.
    side.exec("insert into Common values(3, NULL)");
    ASSERT_TRUE(db().createSqlDatebase());
    EXPECT_EQ(db().getCommondata("3"), " ");
    EXPECT_FALSE(db().failed());
}

TEST_F(SQLManagerTest, EveryTableReadsAndWritesItsOwnRows) {
    ASSERT_TRUE(db().createSqlDatebase());
    ASSERT_TRUE(db().createLevelTable() && db().createLeadTable() && db().createItemTable() && db().createLead1Table());
    EXPECT_TRUE(db().insertLevelData("1", "level one"));
    // This table takes a number where the others take text, but it is read back as text: 7 becomes
    // "7", and "8" after the update.
    EXPECT_TRUE(db().insertLeadTable("2", 7));
    EXPECT_TRUE(db().insertLead1Table("1", "hero"));
    EXPECT_TRUE(db().insertItemData("1", "item_4", "9"));
    EXPECT_EQ(db().getLevelData("1"), "level one");
    EXPECT_EQ(db().getleadData("2"), "7");
    EXPECT_TRUE(db().updateLeadTable("2", 8));
    EXPECT_EQ(db().getleadData("2"), "8");
    EXPECT_EQ(db().getlead1Data("1"), "hero");
    // Item rows are found by their second column: the row went in as "1", "item_4", "9", and both
    // the read and the delete use "item_4".
    EXPECT_EQ(db().getItemData("item_4"), "9");
    EXPECT_TRUE(db().deleteLevelData("1") && db().deleteLeadTable("2") && db().deleteLead1Table("1") &&
                db().deleteItemData("item_4"));
    for (const char* table : {"Level", "Lead", "Lead1", "Item1"}) EXPECT_EQ(db().getTableCount(table), 0) << table;
}

TEST_F(SQLManagerTest, NamesAreComparedAsValuesAndCountedOnlyForTheGamesTables) {
    ASSERT_TRUE(db().createSqlDatebase());
    ASSERT_TRUE(db().createCommonTable());
    // If the name were pasted into the query, the trailing comparison would hold for any row and
    // the answer would be true. Compared as a value, it matches no table.
    EXPECT_FALSE(db().tabeleIsExits("Common' or '1'='1"));
    // The comparison respects case, although SQLite itself treats Common and common as the same
    // table.
    EXPECT_FALSE(db().tabeleIsExits("common"));
    // SQL cannot bind a table name as a parameter, so a count has to place the name in the
    // statement itself. Names outside the game's tables are refused with -1, which no real count
    // can be.
    for (const char* name : {"sqlite_master", "Common; drop table Level", "Common where 1=0", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(db().getTableCount(name), -1);
    }
    EXPECT_TRUE(logged("refused table name \"sqlite_master\""));
    EXPECT_TRUE(db().tabeleIsExits("Common"));
    EXPECT_EQ(db().getTableCount("Level"), -1);  // not created: a failure, not zero rows
}

TEST_F(SQLManagerTest, WithoutAnOpenDatabaseNothingRunsAndReadsFail) {
    EXPECT_FALSE(db().isOpen());
    EXPECT_FALSE(db().tabeleIsExits("Common"));
    EXPECT_TRUE(db().failed());
    EXPECT_FALSE(db().insertCommonData("1", "x"));
    // This is the same " " that a missing row gives, so only failed() tells the caller that the
    // read never took place.
    EXPECT_EQ(db().getCommondata("1"), " ");
    EXPECT_TRUE(db().failed());
    // Calls on a closed database must not open it on the side, since opening could leave a new
    // empty file behind.
    EXPECT_FALSE(std::filesystem::exists(databasePath()));
}

TEST_F(SQLManagerTest, AForeignFileIsSetAsideAndANewDatabaseStarted) {
    writableDir().write(SQLManager::kFileName, "this is not a database, it only has the name of one");
    // The first name for a damaged file is already taken, so the new one has to move on to
    // ".damaged.1" and leave the earlier copy as it was.
    writableDir().write(std::string(SQLManager::kFileName) + ".damaged", "an earlier one");
    ASSERT_TRUE(db().createSqlDatebase());
    EXPECT_TRUE(db().createCommonTable());
    db().closeDataBase();
    EXPECT_EQ(writableDir().read(std::string(SQLManager::kFileName) + ".damaged.1"),
              "this is not a database, it only has the name of one");
    EXPECT_EQ(writableDir().read(std::string(SQLManager::kFileName) + ".damaged"), "an earlier one");
    EXPECT_TRUE(logged("is damaged (file is not a database); set aside"));
}

TEST_F(SQLManagerTest, AnUnopenableFileIsReportedAndLeftAlone) {
    // A folder cannot be opened as a database, but it is not a damaged one either, so it must stay
    // in place and not be set aside.
    std::filesystem::create_directory(databasePath());  // a folder where the file belongs
    EXPECT_FALSE(db().createSqlDatebase());
    EXPECT_FALSE(db().isOpen());
    EXPECT_TRUE(db().failed());
    EXPECT_TRUE(std::filesystem::is_directory(databasePath()));
    EXPECT_TRUE(logged("cannot open"));

    eng::FileUtils::instance().setWritablePath("");
    EXPECT_FALSE(db().createSqlDatebase());
    EXPECT_TRUE(logged("no writable directory"));
}

TEST_F(SQLManagerTest, ATransactionLandsWholeOrNotAtAll) {
    ASSERT_TRUE(db().createSqlDatebase());
    ASSERT_TRUE(db().createCommonTable());
    {
        // Leaving the scope without a commit rolls the insert back, which is why the count
        // afterwards is 0.
        SQLManager::Transaction transaction;
        ASSERT_TRUE(transaction.isActive());
        db().insertCommonData("1", "dropped");
    }
    EXPECT_EQ(db().getTableCount("Common"), 0);
    {
        SQLManager::Transaction transaction;
        db().insertCommonData("1", "kept");
        EXPECT_TRUE(transaction.commit());
        // The first commit ended the transaction, so a second one has nothing to land and returns
        // false.
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_EQ(db().getCommondata("1"), "kept");
}

// Saves that belong together join the transaction around them: one commit lands them all,
// and one that does not finish takes the whole group back.
TEST_F(SQLManagerTest, TransactionsInsideATransactionLandWithIt) {
    ASSERT_TRUE(db().createSqlDatebase());
    ASSERT_TRUE(db().createCommonTable());
    // Opens a new connection for each call and so sees committed rows only. The wrapper's own
    // connection would also show rows that are still pending.
    auto rows = [&] { return SideConnection(databasePath()).column("select ID from Common order by ID"); };
    {
        SQLManager::Transaction outer;
        for (const char* id : {"1", "2"}) {
            SQLManager::Transaction inner;
            ASSERT_TRUE(inner.isActive());
            db().insertCommonData(id, "joined");
            // True from an inner commit means that this part finished properly, not that its rows
            // are on the disk; the check after the loop still finds none.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(rows().empty()) << "nothing lands before the outermost commit";
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"1", "2"}));

    {
        SQLManager::Transaction outer;
        {
            SQLManager::Transaction inner;
            db().insertCommonData("3", "dropped");
            EXPECT_TRUE(inner.commit());
        }
        {
            // Going out of scope uncommitted breaks the whole group: row 3, whose own commit
            // returned true, is lost along with row 4.
            SQLManager::Transaction unfinished;
            db().insertCommonData("4", "dropped");
        }
        {
            SQLManager::Transaction late;
            EXPECT_FALSE(late.commit()) << "the group is already broken";
        }
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_TRUE(logged("the group is rolled back"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1", "2"}));

    // Afterwards a transaction stands on its own again, also after a close mid-group.
    {
        SQLManager::Transaction outer;
        // Closing ends the group while outer is still in scope. The new transaction must not join
        // it, and outer's destructor, which runs after fresh has committed, must not take row 5
        // back.
        db().closeDataBase();
        ASSERT_TRUE(db().createSqlDatebase());
        SQLManager::Transaction fresh;
        db().insertCommonData("5", "kept");
        EXPECT_TRUE(fresh.commit());
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"1", "2", "5"}));
}

// Whatever happens inside, no loader or saver leaves the file open or a transaction behind.
TEST_F(SQLManagerTest, EveryLoaderAndSaverClosesTheDatabaseOnEveryPath) {
    LoadingSaveData* data = LoadingSaveData::getInstance();
    persistence::fillSample(*user);
    const std::function<void()> operations[] = {
        [&] { data->saveCommonInfo(); },    [&] { data->getCommonInfo(); },     [&] { data->saveLevelConfigure(); },
        [&] { data->getLevelConfigure(); }, [&] { data->saveLeadCharLevel(); }, [&] { data->getLeadCharLevel(); },
    };
    // The order matters, because all paths work on the same file: the first leaves the tables that
    // the second finds in place, and the triggers of the third can only be attached to existing
    // tables.
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool lockedByAnother = false;
    } paths[] = {
        {"fresh file", [] {}},
        {"tables present", [] {}},
        {"every insert fails",
         [&] {
             SideConnection side(databasePath());
             for (const char* table : {"Common", "Level", "Lead"}) {
                 // raise(abort) makes the insert fail and undoes that statement, which gives a
                 // failing write without touching the disk or the wrapper.
                 side.exec(std::string("create trigger no_") + table + " before insert on " + table +
                           " begin select raise(abort, 'full'); end");
             }
         }},
        {"the file is locked by another process", [] {}, true},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        path.arrange();
        // Declared outside the condition so that the lock lasts through all six operations; inside
        // it, the connection would close before the first one ran.
        std::unique_ptr<SideConnection> holder;
        if (path.lockedByAnother) {
            holder = std::make_unique<SideConnection>(databasePath());
            ASSERT_EQ(holder->exec("begin exclusive"), SQLITE_OK);
        }
        for (const auto& operation : operations) {
            operation();
            EXPECT_FALSE(db().isOpen());
        }
        // The test's own lock has to go first, or the check below would run into it and not into
        // something a loader left behind.
        holder.reset();
        SideConnection after(databasePath());
        // SQLite grants an exclusive lock only while no other connection holds one, so a
        // transaction left open would make this fail.
        EXPECT_EQ(after.exec("begin exclusive; commit"), SQLITE_OK) << after.lastError;
    }
}

}  // namespace

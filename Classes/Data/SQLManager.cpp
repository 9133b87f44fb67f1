/*
 * Opens the game's database file, runs fixed SQL on it and turns the results into bools, texts and
 * counts. Writes go through run() and table reads through readText(); both prepare, bind and step
 * one local Statement and pass the result codes to report(), so failed() speaks of the latest
 * statement. Session decides who opens and closes the connection, while nested Transaction guards
 * share transactionDepth_ and groupBroken_ to end in one commit or one rollback. A session has to
 * be open before a guard is built and outlive it, since closing resets both.
 */
#include "Data/SQLManager.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "Data/SQLFileLayer.h"
#include "engine/io/FileUtils.h"
#include "engine/core/Log.h"

namespace {

struct Table {
    const char* name;
    const char* create;
    const char* count;
};

// Table names cannot be bound, so every statement naming one is fixed here.
constexpr Table kCommon{"Common", "create table Common(ID integer,Name text)", "select count(*) from Common"};
constexpr Table kLevel{"Level", "create table Level(ID integer,configure test)", "select count(*) from Level"};
constexpr Table kLead{"Lead", "create table Lead(ID integer,Num integer)", "select count(*) from Lead"};
constexpr Table kItem1{"Item1", "create table Item1(ID integer,ItemName test,Num test)", "select count(*) from Item1"};
constexpr Table kLead1{"Lead1", "create table Lead1(ID integer,configure test)", "select count(*) from Lead1"};
constexpr const Table* kTables[] = {&kCommon, &kLevel, &kLead, &kItem1, &kLead1};
constexpr const char* kCreateJournal = "create table if not exists SaveJournal(ID integer primary key,Serial integer,Changes text)";

// A prepared statement, finalized on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : code_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int code() const { return code_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    // Must stay declared before code_: members are initialized in this order, so the null is set
    // first and sqlite3_prepare_v2 then fills the handle. The other way round the null would
    // overwrite the prepared handle and leak it.
    sqlite3_stmt* stmt_ = nullptr;
    int code_;
};

// A step answers SQLITE_ROW or SQLITE_DONE rather than SQLITE_OK, so all three count as success.
bool succeeded(int code) { return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE; }

// What SQLite says of a file it cannot make sense of, as opposed to one it cannot reach now
// (busy, locked, I/O, no space, no permission), which is left alone and tried again later.
bool isDamage(int code) {
    // Extended result codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Reads every page's structure: SQLITE_OK, the error that stopped the check, or
// SQLITE_CORRUPT with what it found.
int quickCheck(sqlite3* db, std::string& problem) {
    Statement check(db, "pragma quick_check(1)");
    int code = check.code() == SQLITE_OK ? sqlite3_step(check.get()) : check.code();
    if (code != SQLITE_ROW) {
        problem = sqlite3_errmsg(db);
        return code == SQLITE_DONE ? SQLITE_CORRUPT : code;
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict && std::string_view(verdict) == "ok") return SQLITE_OK;
    problem = verdict ? verdict : "no verdict";
    return SQLITE_CORRUPT;
}

}  // namespace

struct SQLManager::Param {
    // Keeps a pointer to the caller's string, not a copy, so a Param must not outlive the call it
    // is built for. The constructors are implicit so that calls can list plain values, as in {id,
    // num}.
    Param(const std::string& value) : text(&value) {}
    Param(int value) : number(value) {}
    const std::string* text = nullptr;
    int number = 0;
};

// ---- sessions ----

SQLManager::Session::Session(int busyMillis) {
    SQLManager* db = SQLManager::getInstance();
    // An open connection is shared: owns_ stays false, this session's end leaves the connection
    // open, and its busyMillis has no effect.
    if (db->isOpen()) {
        open_ = true;
        return;
    }
    owns_ = db->createSqlDatebase(busyMillis);
    open_ = owns_;
}

SQLManager::Session::~Session() {
    if (owns_) SQLManager::getInstance()->closeDataBase();
}

// Without an open database nothing is begun, so no statement reaches a closed connection.
// An outermost guard that could not begin still counts: the guards inside it join it and
// write nothing, rather than landing their part alone.
SQLManager::Transaction::Transaction() {
    SQLManager* db = SQLManager::getInstance();
    if (db->transactionDepth_ > 0) {
        joined_ = true;
        // A guard joining a group that is already broken starts inactive, and its commit() will
        // answer false.
        active_ = !db->groupBroken_;
    } else {
        active_ = db->isOpen() && db->begin();
        db->groupBroken_ = !active_;
    }
    ++db->transactionDepth_;
    counted_ = true;
}

SQLManager::Transaction::~Transaction() {
    if (!counted_) return;
    SQLManager* db = SQLManager::getInstance();
    // The depth may already be 0 here, because closeDataBase() resets it while guards are alive;
    // the test keeps it from going negative.
    if (db->transactionDepth_ > 0) --db->transactionDepth_;
    if (!active_) return;
    if (joined_) {
        // A joined guard cannot roll back its part alone, so it marks the group and leaves the
        // rollback to the outermost guard.
        db->groupBroken_ = true;
    } else {
        db->rollback();
    }
}

bool SQLManager::Transaction::commit() {
    if (!counted_) return false;
    // Clearing counted_ turns the destructor into a no-op, so the depth is lowered once per guard,
    // whatever commit() answers.
    counted_ = false;
    SQLManager* db = SQLManager::getInstance();
    if (db->transactionDepth_ > 0) --db->transactionDepth_;
    if (!active_) return false;
    active_ = false;
    if (joined_) return !db->groupBroken_;
    // Example: an outer guard holds A and B; A commits and gets true, B ends uncommitted and sets
    // groupBroken_. The outer commit() then skips the SQL commit, rolls back A's writes too and
    // returns false. A failed SQL commit takes the same way out, since SQLite can leave the
    // transaction open after one, for instance when busy.
    if (!db->groupBroken_ && db->commit()) return true;
    if (db->groupBroken_) eng::log("sqlite: a save of the group did not finish; the group is rolled back");
    db->rollback();
    return false;
}

// ---- connection ----

SQLManager* SQLManager::getInstance() {
    static SQLManager instance;
    return &instance;
}

SQLManager::~SQLManager() { closeDataBase(); }

// Records the outcome that failed() reports and logs an error with statementText_, so callers set
// that text first. A later success clears the failure, so failed() has to be asked before the next
// statement runs.
bool SQLManager::report(int code) {
    resultCode_ = code;
    failed_ = !succeeded(code);
    if (failed_) {
        eng::log("sqlite error %d on \"%s\": %s", code, statementText_.c_str(),
                 database_ ? sqlite3_errmsg(database_) : sqlite3_errstr(code));
    }
    return !failed_;
}

int SQLManager::open(const std::string& path, int busyMillis, std::string& problem) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, SQLFileLayer::name());
    if (code == SQLITE_OK) {
        // Set before the check, which is the first read of the file and so the first step that can
        // meet another connection's lock.
        sqlite3_busy_timeout(db, busyMillis);
        // Opening reads nothing; the check reads every page and so finds a foreign, damaged
        // or locked file before anything is read or saved.
        code = quickCheck(db, problem);
    } else {
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    if (code != SQLITE_OK) {
        eng::log("sqlite: cannot open %s: %s", path.c_str(), problem.c_str());
        // A failed sqlite3_open_v2 usually still hands back a handle that must be closed; closing
        // null does nothing. database_ is set only after the check passes, so isOpen() never holds
        // for a rejected file.
        sqlite3_close(db);
        return code;
    }
    database_ = db;
    return code;
}

bool SQLManager::setAsideDamagedFile(const std::string& path, const std::string& problem) {
    namespace fs = std::filesystem;
    std::string aside = path + kDamagedSuffix;
    std::error_code ec;
    // Looks for a free name so that an earlier damaged file is not overwritten: with
    // "Bul.db3.damaged" and "Bul.db3.damaged.1" present, this one becomes "Bul.db3.damaged.2".
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path + kDamagedSuffix + "." + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        eng::log("sqlite: %s is damaged (%s) and cannot be moved away (%s); it is left as it is", path.c_str(),
                 problem.c_str(), ec.message().c_str());
        return false;
    }
    // A journal left by a crash belongs to the damaged file, never to the new one.
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(path + companion, ec)) fs::rename(path + companion, aside + companion, ec);
    }
    eng::log("sqlite: %s is damaged (%s); set aside as %s, starting a new one", path.c_str(), problem.c_str(),
             aside.c_str());
    return true;
}

bool SQLManager::createSqlDatebase(int busyMillis) {
    // Starts from a closed state, which also resets the transaction depth; calling this while
    // guards are alive cuts them off from their transaction.
    closeDataBase();
    const std::string& dir = eng::FileUtils::instance().getWritablePath();
    statementText_ = "open";
    if (dir.empty()) {
        eng::log("sqlite: no writable directory; the database stays closed");
        return report(SQLITE_CANTOPEN);
    }
    // The name is appended as it is, so the writable path has to end with a separator.
    const std::string path = dir + kFileName;
    statementText_ = "open " + path;
    std::string problem;
    int code = open(path, busyMillis, problem);
    // After the move the path is free, and the second open creates an empty database there. It is
    // tried once; if the move fails, the damage code stands and the open fails.
    if (isDamage(code) && setAsideDamagedFile(path, problem)) code = open(path, busyMillis, problem);
    // open() has logged a failure already.
    resultCode_ = code;
    failed_ = code != SQLITE_OK;
    return !failed_;
}

void SQLManager::closeDataBase() {
    // Closing ends any transaction; guards still alive then land nothing.
    transactionDepth_ = 0;
    groupBroken_ = false;
    if (!database_) return;
    sqlite3* db = database_;
    database_ = nullptr;
    if (sqlite3_close(db) != SQLITE_OK) {
        eng::log("sqlite: close failed: %s", sqlite3_errmsg(db));
        // sqlite3_close refuses while a statement is still unfinalized; the v2 form lets SQLite
        // release the connection once the last one is gone.
        sqlite3_close_v2(db);
    }
}

// ---- statements ----

int SQLManager::bind(sqlite3_stmt* statement, std::initializer_list<Param> params) {
    // SQLite numbers parameters from 1, so the list order must match the order of the question
    // marks in the SQL.
    int index = 1;
    for (const Param& param : params) {
        // SQLITE_STATIC makes SQLite read the caller's bytes in place. That holds because run()
        // and readText() finalize their local Statement before the parameters go out of scope.
        const int code = param.text ? sqlite3_bind_text64(statement, index, param.text->data(), param.text->size(),
                                                          SQLITE_STATIC, SQLITE_UTF8)
                                    : sqlite3_bind_int(statement, index, param.number);
        if (code != SQLITE_OK) return code;
        ++index;
    }
    return SQLITE_OK;
}

bool SQLManager::run(const char* sql, std::initializer_list<Param> params) {
    statementText_ = sql;
    if (!database_) {
        eng::log("sqlite: no database open for \"%s\"", sql);
        return report(SQLITE_MISUSE);
    }
    Statement statement(database_, sql);
    if (!report(statement.code()) || !report(bind(statement.get(), params))) return false;
    // One step carries a write through to its end. True means that the statement ran, not that a
    // row changed: an update or delete matching no row succeeds too.
    return report(sqlite3_step(statement.get()));
}

std::string SQLManager::readText(const char* sql, std::initializer_list<Param> params) {
    statementText_ = sql;
    if (!database_) {
        eng::log("sqlite: no database open for \"%s\"", sql);
        report(SQLITE_MISUSE);
        return kNoText;
    }
    Statement statement(database_, sql);
    if (!report(statement.code()) || !report(bind(statement.get(), params))) return kNoText;
    const int code = sqlite3_step(statement.get());
    // SQLITE_DONE passes report() but carries no row, so a miss returns kNoText with failed()
    // false.
    if (!report(code) || code != SQLITE_ROW) return kNoText;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (!bytes) return kNoText;
    // Copied while the statement lives, because finalizing it frees the bytes. An integer column
    // arrives converted to text, and a stored empty text comes back as "", distinct from kNoText.
    return std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement.get(), 0)));
}

// "immediate" takes the write lock at once, so a lock held elsewhere shows up here, before any
// write of the group has run.
bool SQLManager::begin() { return run("begin immediate", {}); }
bool SQLManager::commit() { return run("commit", {}); }
void SQLManager::rollback() {
    // After some errors SQLite has rolled the transaction back itself.
    if (database_ && !sqlite3_get_autocommit(database_)) run("rollback", {});
}

// ---- tables ----

bool SQLManager::tabeleIsExits(const std::string& name) {
    const std::string count = readText("select count(*) from sqlite_master where type='table' and name=?", {name});
    // A failed query answers false as well, so a caller about to create the table can ask failed()
    // to tell the two apart.
    return !failed_ && count != "0" && count != kNoText;
}

// These create statements have no "if not exists", so running one on an existing table is an
// error; tabeleIsExits() is the check to make first.
bool SQLManager::createCommonTable() { return run(kCommon.create, {}); }
bool SQLManager::createLevelTable() { return run(kLevel.create, {}); }
bool SQLManager::createLeadTable() { return run(kLead.create, {}); }
bool SQLManager::createItemTable() { return run(kItem1.create, {}); }
bool SQLManager::createLead1Table() { return run(kLead1.create, {}); }

int SQLManager::getTableCount(const std::string& name) {
    for (const Table* table : kTables) {
        // The name only picks a fixed statement and never enters the SQL. The match is
        // case-sensitive, and a refused name leaves failed() as it was.
        if (name == table->name) return readCount(table->count, {});
    }
    eng::log("sqlite: refused table name \"%s\"", name.c_str());
    return -1;
}

int SQLManager::readCount(const char* sql, std::initializer_list<Param> params) {
    const std::string text = readText(sql, params);
    if (failed_) return -1;
    int n = 0;
    // max() over no rows yields one NULL row, which readText() returns as " "; from_chars stops at
    // the space and n stays 0. A text "12" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

int SQLManager::getLastLevelId(int upTo) {
    // ID has integer affinity, so a bound text "7" is stored as the integer 7, while a text that
    // is no number stays text; the typeof test leaves such rows out.
    return readCount("select max(ID) from Level where typeof(ID)='integer' and ID between 1 and ?", {upTo});
}

int SQLManager::countLevelIds(int upTo) {
    // Compared with getLastLevelId() this reveals gaps: configured IDs 1, 2, 2 and 5 with upTo 10
    // count as 3, while the highest is 5. The distinct keeps a repeated ID from hiding a gap.
    return readCount(
        "select count(distinct ID) from Level where typeof(ID)='integer' and ID between 1 and ? and configure is not null",
        {upTo});
}

// ---- rows ----

bool SQLManager::insertCommonData(const std::string& id, const std::string& text) {
    // ID is not unique in these tables, so inserting an ID twice keeps both rows; replacing a row
    // takes a delete or an update instead.
    return run("insert into Common(ID,Name) values(?,?)", {id, text});
}

bool SQLManager::insertLevelData(const std::string& id, const std::string& text) {
    return run("insert into Level(ID,configure) values(?,?)", {id, text});
}

bool SQLManager::insertLeadTable(const std::string& id, int num) {
    return run("insert into Lead(ID,Num) values(?,?)", {id, num});
}

bool SQLManager::insertLead1Table(const std::string& id, const std::string& text) {
    return run("insert into Lead1(ID,configure) values(?,?)", {id, text});
}

bool SQLManager::insertItemData(const std::string& id, const std::string& name, const std::string& num) {
    return run("insert into Item1(ID,ItemName,Num) values(?,?,?)", {id, name, num});
}

// Removes every row with the ID, duplicates included. The text id is converted to the column's
// integer type for the comparison, so "7" finds 7.
bool SQLManager::deleteCommonData(const std::string& id) { return run("delete from Common where ID=?", {id}); }
bool SQLManager::deleteLevelData(const std::string& id) { return run("delete from Level where ID=?", {id}); }
bool SQLManager::deleteLeadTable(const std::string& id) { return run("delete from Lead where ID=?", {id}); }
bool SQLManager::deleteLead1Table(const std::string& id) { return run("delete from Lead1 where ID=?", {id}); }

bool SQLManager::deleteItemData(const std::string& name) { return run("delete from Item1 where ItemName=?", {name}); }

bool SQLManager::updateCommonData(const std::string& id, const std::string& text) {
    // The text is listed first because its question mark comes first. Without a row of that ID
    // nothing is stored and the answer is still true.
    return run("update Common set Name=? where ID=?", {text, id});
}

bool SQLManager::updateLeadTable(const std::string& id, int num) {
    return run("update Lead set Num=? where ID=?", {num, id});
}

void SQLManager::updateItemData(const std::string&, const std::string&, const std::string&) {}

std::string SQLManager::getCommondata(const std::string& id) {
    // Of several rows with one ID the lowest rowid, normally the first inserted, is read, so a
    // later duplicate stays hidden until the earlier row is deleted.
    return readText("select Name from Common where ID=? order by rowid limit 1", {id});
}

std::string SQLManager::getLevelData(const std::string& id) {
    return readText("select configure from Level where ID=? order by rowid limit 1", {id});
}

std::string SQLManager::getleadData(const std::string& id) {
    return readText("select Num from Lead where ID=? order by rowid limit 1", {id});
}

std::string SQLManager::getlead1Data(const std::string& id) {
    return readText("select configure from Lead1 where ID=? order by rowid limit 1", {id});
}

std::string SQLManager::getItemData(const std::string& name) {
    return readText("select Num from Item1 where ItemName=? order by rowid limit 1", {name});
}

// ---- save journal ----

bool SQLManager::writeSaveJournal(int serial, const std::string& changes) {
    // The fixed primary key 1 makes each write replace the last, so the table holds one row at
    // most. The table is created here on first use; SQLite covers that with the surrounding
    // transaction too, so a rollback undoes both.
    return run(kCreateJournal, {}) && run("insert or replace into SaveJournal(ID,Serial,Changes) values(1,?,?)",
                                          {serial, changes});
}

bool SQLManager::readSaveJournal(std::string& serial, std::string& changes) {
    // Asks for the table first, since selecting from a missing one would set failed() and make "no
    // journal yet" look like an error.
    const std::string exists = readText("select count(*) from sqlite_master where type='table' and name='SaveJournal'", {});
    if (failed_ || exists != "1") return false;
    serial = readText("select Serial from SaveJournal where ID=1", {});
    // Stops on a missing row or a NULL serial; `serial` has been overwritten with kNoText by then,
    // so the outputs count only when the answer is true.
    if (failed_ || serial == kNoText) return false;
    changes = readText("select Changes from SaveJournal where ID=1", {});
    return !failed_;
}

bool SQLManager::deleteSaveJournal() {
    // Creating the table first lets the delete succeed on a database that never held a journal.
    return run(kCreateJournal, {}) && run("delete from SaveJournal", {});
}

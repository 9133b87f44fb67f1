#pragma once
// The game's SQLite file "Bul.db3" in the writable directory: the common info, the level
// progress and the level configurations, each a document text in a row keyed by a number.
//
// The database is not held open: each use opens it (a Session), checks and creates the
// table it needs, works and closes it again; the guards below close the handle and roll
// back an unfinished transaction on every path. Every value goes into its statement as a
// bound parameter; table names are fixed. Reads return owned texts, " " for a missing row,
// a NULL column or a failed statement; failed() tells a failure from a miss.
// Main thread only.

#include <initializer_list>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class SQLManager {
public:
    static constexpr const char* kFileName = "Bul.db3";
    static constexpr const char* kDamagedSuffix = ".damaged";
    // What the reads return for a missing row, a NULL column or a failure.
    static constexpr const char* kNoText = " ";
    // How long an open waits for a lock another connection holds: a short wait in play,
    // never a long stall of a frame.
    static constexpr int kBusyMillis = 100;
    // The wait while the start-up reads the saved state, behind the loading screen: a
    // lock let go within it costs nothing of what is stored. Tests shorten it.
    static inline int startupBusyMillis = 2000;

    // Opens the database for its lifetime, waiting `busyMillis` for a lock; inside another
    // session it shares that one.
    class Session {
    public:
        explicit Session(int busyMillis = kBusyMillis);
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        bool isOpen() const { return open_; }

    private:
        bool open_ = false;
        bool owns_ = false;
    };

    // Everything between construction and commit() lands together or not at all. Inside
    // another transaction it joins that one: its commit lands nothing yet and answers
    // whether the group is still whole, and one left uncommitted makes the outermost roll
    // everything back, so writes that belong together reach the file in one commit. One
    // that could not begin makes those inside it inactive too: none lands its part alone.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool isActive() const { return active_; }
        // False (logged, rolled back) when the commit fails.
        bool commit();

    private:
        bool active_ = false;
        bool joined_ = false;
        bool counted_ = false;  // in the depth until its commit or end
    };

    static SQLManager* getInstance();
    virtual ~SQLManager();

    // A file that is not a database, or one SQLite finds damaged (its quick check runs at
    // every open), is set aside as "Bul.db3.damaged" (".damaged.1", ...) and a fresh one is
    // started, so a damaged file never blocks every save. A file that is busy, locked or
    // cannot be read now is left as it is and the open fails.
    bool createSqlDatebase(int busyMillis = kBusyMillis);
    void closeDataBase();
    bool isOpen() const { return database_ != nullptr; }
    // True when the last operation reported an error (as opposed to finding nothing).
    bool failed() const { return failed_; }

    bool tabeleIsExits(const std::string& name);
    bool createCommonTable();
    bool createLevelTable();
    bool createLeadTable();
    bool createItemTable();
    bool createLead1Table();

    bool insertCommonData(const std::string& id, const std::string& text);
    bool insertLevelData(const std::string& id, const std::string& text);
    bool insertLeadTable(const std::string& id, int num);
    bool insertLead1Table(const std::string& id, const std::string& text);
    bool insertItemData(const std::string& id, const std::string& name, const std::string& num);

    bool deleteCommonData(const std::string& id);
    bool deleteLevelData(const std::string& id);
    bool deleteLeadTable(const std::string& id);
    bool deleteLead1Table(const std::string& id);
    bool deleteItemData(const std::string& name);

    bool updateCommonData(const std::string& id, const std::string& text);
    bool updateLeadTable(const std::string& id, int num);
    // Writes nothing: the Item1 table is never used.
    void updateItemData(const std::string& id, const std::string& name, const std::string& num);

    std::string getCommondata(const std::string& id);
    std::string getLevelData(const std::string& id);
    std::string getleadData(const std::string& id);
    std::string getlead1Data(const std::string& id);
    std::string getItemData(const std::string& name);

    // Rows of one of the five tables; -1 (logged) for any other name or a failure.
    int getTableCount(const std::string& name);
    // The highest integer ID of table Level from 1 to `upTo`; 0 when there is none, -1 on a
    // failure.
    int getLastLevelId(int upTo);
    // How many of the IDs 1 to `upTo` have a row of table Level with a configuration; -1 on
    // a failure.
    int countLevelIds(int upTo);

    // The save journal: one row holding what the last save group changed in the settings
    // file, written in the group's transaction (SaveGroup). readSaveJournal gives the row's
    // texts as stored; false when there is none or it cannot be read (failed() tells which).
    bool writeSaveJournal(int serial, const std::string& changes);
    bool readSaveJournal(std::string& serial, std::string& changes);
    bool deleteSaveJournal();

    // Transaction control, for the guard above. rollback() does nothing when no transaction
    // is open (SQLite ends one itself after some errors).
    bool begin();
    bool commit();
    void rollback();

private:
    SQLManager() = default;

    struct Param;
    int open(const std::string& path, int busyMillis, std::string& problem);
    static int bind(sqlite3_stmt* statement, std::initializer_list<Param> params);
    bool run(const char* sql, std::initializer_list<Param> params);
    std::string readText(const char* sql, std::initializer_list<Param> params);
    // The first column of the first row as a number: 0 for none (or NULL), -1 on a failure.
    int readCount(const char* sql, std::initializer_list<Param> params);
    bool setAsideDamagedFile(const std::string& path, const std::string& problem);
    bool report(int code);

    sqlite3* database_ = nullptr;
    int transactionDepth_ = 0;    // open Transaction guards, the outermost included
    bool groupBroken_ = false;    // the outermost could not begin, or a joined guard ended uncommitted
    std::string statementText_;
    int resultCode_ = 0;
    bool failed_ = false;
};

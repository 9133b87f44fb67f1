/*
 * Keeps players in an SQLite database, one row each in "players" and their lists in four further
 * tables keyed by uid. open must succeed first: it makes the connection that load and save share
 * and creates missing tables. save replaces everything held for one player inside a single
 * transaction. load reads the accounts, then attaches the list rows to them, leaving out and
 * reporting rows whose values do not fit, while a failed read ends the whole load.
 */
#include "server/PlayerStore.h"

#include <sqlite3.h>

#include <limits>
#include <map>
#include <optional>

namespace {

// Run at every open; IF NOT EXISTS leaves a present table as it is, so a changed column list does
// not reach databases already made. The column order matters too, since save inserts by position
// without naming columns. `position` records the place in a list, so that its order survives.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  uid TEXT PRIMARY KEY, account TEXT NOT NULL, password TEXT NOT NULL, role_name TEXT NOT NULL,
  head_index INTEGER NOT NULL, sign_month INTEGER NOT NULL, chest_refresh_at INTEGER NOT NULL,
  gold_keys INTEGER NOT NULL, silver_keys INTEGER NOT NULL, scrolls INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS check_ins (
  uid TEXT NOT NULL, position INTEGER NOT NULL, day INTEGER NOT NULL, PRIMARY KEY (uid, position));
CREATE TABLE IF NOT EXISTS mail (
  uid TEXT NOT NULL, position INTEGER NOT NULL, demo_index INTEGER NOT NULL, is_new INTEGER NOT NULL,
  PRIMARY KEY (uid, position));
CREATE TABLE IF NOT EXISTS chests (uid TEXT NOT NULL, slot INTEGER NOT NULL, PRIMARY KEY (uid, slot));
CREATE TABLE IF NOT EXISTS progress (
  uid TEXT NOT NULL, level INTEGER NOT NULL, score INTEGER NOT NULL, PRIMARY KEY (uid, level));
)";

// The tables of one player's own rows, besides "players".
constexpr const char* kRowTables[] = {"check_ins", "mail", "chests", "progress"};

constexpr int kLastDay = 31;

// A prepared statement, finalized when it goes.
class Statement {
public:
    // A failed prepare shows only through ready(), which must be checked before binding or
    // stepping.
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
    }
    // Finalizing null does nothing. Statements must be gone before the connection closes, because
    // sqlite3_close refuses while any is left.
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ready() const { return statement_ != nullptr; }
    // Bound parameters count from 1, while the result columns read below count from 0.
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
    void bind(int column, const std::string& text) {
        sqlite3_bind_text(statement_, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int column, int64_t value) { sqlite3_bind_int64(statement_, column, value); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(statement_); }
    // Ready for the next set of values.
    void reset() {
        sqlite3_reset(statement_);
        // sqlite3_reset alone keeps the old values bound.
        sqlite3_clear_bindings(statement_);
    }

    std::string text(int column) const {
        // The text is fetched before its length, so that the byte count is that of the converted
        // text. NULL comes back as an empty string.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : "";
    }
    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    // SQLite lets an INTEGER column hold other types, and reading those as integers would quietly
    // convert them, text such as "abc" to 0. Asking for the type first tells them apart.
    bool isInteger(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_INTEGER; }
    // The column as an int within [low, high]; empty when it is no integer in that range.
    std::optional<int> intIn(int column, int64_t low, int64_t high) const {
        if (!isInteger(column)) return std::nullopt;
        const int64_t value = integer(column);
        if (value < low || value > high) return std::nullopt;
        return static_cast<int>(value);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

constexpr int64_t kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kIntMax = std::numeric_limits<int>::max();

}  // namespace

PlayerStore::~PlayerStore() { sqlite3_close(db_); }

bool PlayerStore::exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db_);
    // The message is allocated by SQLite and has to be given back to it, after the copy above;
    // freeing null is harmless.
    sqlite3_free(message);
    return false;
}

bool PlayerStore::open(const std::string& path, std::string& error) {
    // Lets the same object be opened again; closing null does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed. It is null only when SQLite could not allocate one.
        error = path + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // SQLite reads the file lazily, so a file that is no database is first noticed here rather
    // than at the open above.
    if (!exec(kSchema, error)) {
        error = path + ": " + error;
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

bool PlayerStore::load(size_t mailCount, std::vector<ServerPlayer>& players, std::vector<std::string>& problems,
                       std::string& error) {
    // Filled again only at the very end, so a failed load leaves `players` empty.
    players.clear();
    std::map<std::string, ServerPlayer> byUid;
    Statement accounts(db_,
                       "SELECT uid, account, password, role_name, head_index, sign_month, chest_refresh_at, "
                       "gold_keys, silver_keys, scrolls FROM players");
    if (!accounts.ready()) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int result = SQLITE_ROW;
    while ((result = accounts.step()) == SQLITE_ROW) {
        ServerPlayer player;
        player.uid = accounts.text(0);
        player.account = accounts.text(1);
        player.password = accounts.text(2);
        player.roleName = accounts.text(3);
        // Column 6, the chest refresh time, is missing here because it is read as a full 64-bit
        // value. From then on the indexes shift: numbers[2] is column 7, the gold keys.
        const std::optional<int> numbers[] = {accounts.intIn(4, kIntMin, kIntMax), accounts.intIn(5, kIntMin, kIntMax),
                                              accounts.intIn(7, kIntMin, kIntMax), accounts.intIn(8, kIntMin, kIntMax),
                                              accounts.intIn(9, kIntMin, kIntMax)};
        bool whole = !player.uid.empty() && accounts.isInteger(6);
        for (const std::optional<int>& number : numbers) whole = whole && number.has_value();
        if (!whole) {
            // The player's rows in the other tables then find no owner and are reported one by one
            // as well.
            problems.push_back("player \"" + player.uid + "\": a value out of range; left out");
            continue;
        }
        player.headIndex = *numbers[0];
        player.signMonth = *numbers[1];
        player.chestRefreshAt = accounts.integer(6);
        player.goldKeys = *numbers[2];
        player.silverKeys = *numbers[3];
        player.scrolls = *numbers[4];
        byUid.emplace(player.uid, std::move(player));
    }
    // The loop also ends on an error, and only SQLITE_DONE means that all rows were seen.
    if (result != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }

    // Each table's rows, in order, handed to `take` with the player they name.
    const auto rows = [&](const char* table, const char* columns, const char* order, auto take) {
        // The uid comes first, so the columns asked for start at 1 in `take`. The order within a
        // uid matters because check-ins and mails are appended as they arrive.
        Statement select(db_, std::string("SELECT uid, ") + columns + " FROM " + table + " ORDER BY uid, " + order);
        if (!select.ready()) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        int step = SQLITE_ROW;
        while ((step = select.step()) == SQLITE_ROW) {
            const std::string uid = select.text(0);
            auto found = byUid.find(uid);
            if (found == byUid.end()) {
                problems.push_back(std::string(table) + " row of unknown player \"" + uid + "\"; left out");
                continue;
            }
            if (!take(select, found->second)) {
                problems.push_back(std::string(table) + " row of \"" + uid + "\" out of range; left out");
            }
        }
        if (step != SQLITE_DONE) error = sqlite3_errmsg(db_);
        return step == SQLITE_DONE;
    };
    // && stops at the first table that cannot be read, which keeps its message in `error`. Rows
    // merely out of range do not stop it.
    const bool read =
        rows("check_ins", "day", "position",
             [](const Statement& row, ServerPlayer& player) {
                 const std::optional<int> day = row.intIn(1, 1, kLastDay);
                 if (day) player.signedDays.push_back(*day);
                 return day.has_value();
             }) &&
        rows("mail", "demo_index, is_new", "position",
             [mailCount](const Statement& row, ServerPlayer& player) {
                 // With 3 mails the indexes 0 to 2 pass; with none the upper bound is -1 and every
                 // mail row is left out.
                 const std::optional<int> index = row.intIn(1, 0, static_cast<int64_t>(mailCount) - 1);
                 const std::optional<int> isNew = row.intIn(2, 0, 1);
                 if (index && isNew) player.mails.push_back({*index, *isNew == 1});
                 return index && isNew;
             }) &&
        rows("chests", "slot", "slot",
             [](const Statement& row, ServerPlayer& player) {
                 const std::optional<int> slot = row.intIn(1, 1, ServerPlayer::kChests);
                 // Slots are stored from 1 and the array counts from 0: slot 1 sets
                 // chestOpened[0].
                 if (slot) player.chestOpened[static_cast<size_t>(*slot - 1)] = true;
                 return slot.has_value();
             }) &&
        rows("progress", "level, score", "level", [](const Statement& row, ServerPlayer& player) {
            const std::optional<int> level = row.intIn(1, kIntMin, kIntMax);
            const std::optional<int> score = row.intIn(2, kIntMin, kIntMax);
            if (level && score) player.scores[*level] = *score;
            return level && score;
        });
    if (!read) return false;
    // Players come out in uid order, as the map holds them.
    for (auto& [uid, player] : byUid) players.push_back(std::move(player));
    return true;
}

bool PlayerStore::save(const ServerPlayer& player, std::string& error) {
    if (!db_) {
        error = "the store is not open";
        return false;
    }
    // IMMEDIATE takes the write lock now, so a database locked by another writer fails here,
    // before any row is touched and with nothing to roll back.
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    const auto fail = [&] {
        // Copied before the rollback, which would replace the connection's last message. The
        // rollback's own error is dropped so that the caller sees the first one.
        error = sqlite3_errmsg(db_);
        std::string ignored;
        exec("ROLLBACK", ignored);
        return false;
    };
    const auto run = [&](Statement& statement) {
        // These statements return no rows, so anything but SQLITE_DONE is a failure. The reset
        // lets the same statement take the next row's values.
        const bool done = statement.step() == SQLITE_DONE;
        statement.reset();
        return done;
    };

    // REPLACE serves new and known players alike. The ten values follow the column order in
    // kSchema.
    Statement account(db_, "INSERT OR REPLACE INTO players VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!account.ready()) return fail();
    account.bind(1, player.uid);
    account.bind(2, player.account);
    account.bind(3, player.password);
    account.bind(4, player.roleName);
    account.bind(5, player.headIndex);
    account.bind(6, player.signMonth);
    account.bind(7, player.chestRefreshAt);
    account.bind(8, player.goldKeys);
    account.bind(9, player.silverKeys);
    account.bind(10, player.scrolls);
    if (!run(account)) return fail();

    // Old rows go first: the inserts below would clash with them on the primary key, and a list
    // cut from 3 mails to 2 would keep its row at position 2.
    for (const char* table : kRowTables) {
        Statement clear(db_, std::string("DELETE FROM ") + table + " WHERE uid = ?");
        if (!clear.ready()) return fail();
        clear.bind(1, player.uid);
        if (!run(clear)) return fail();
    }
    Statement day(db_, "INSERT INTO check_ins VALUES (?, ?, ?)");
    Statement mail(db_, "INSERT INTO mail VALUES (?, ?, ?, ?)");
    Statement chest(db_, "INSERT INTO chests VALUES (?, ?)");
    Statement score(db_, "INSERT INTO progress VALUES (?, ?, ?)");
    if (!day.ready() || !mail.ready() || !chest.ready() || !score.ready()) return fail();
    for (size_t i = 0; i < player.signedDays.size(); ++i) {
        day.bind(1, player.uid);
        day.bind(2, static_cast<int64_t>(i));
        day.bind(3, player.signedDays[i]);
        if (!run(day)) return fail();
    }
    for (size_t i = 0; i < player.mails.size(); ++i) {
        mail.bind(1, player.uid);
        mail.bind(2, static_cast<int64_t>(i));
        mail.bind(3, player.mails[i].demoIndex);
        mail.bind(4, player.mails[i].isNew ? 1 : 0);
        if (!run(mail)) return fail();
    }
    for (int slot = 1; slot <= ServerPlayer::kChests; ++slot) {
        // Only opened chests get a row; load marks just the slots it finds.
        if (!player.chestOpened[static_cast<size_t>(slot - 1)]) continue;
        chest.bind(1, player.uid);
        chest.bind(2, slot);
        if (!run(chest)) return fail();
    }
    for (const auto& [level, best] : player.scores) {
        score.bind(1, player.uid);
        score.bind(2, level);
        score.bind(3, best);
        if (!run(score)) return fail();
    }
    // A failed COMMIT can leave the transaction open, so it is rolled back too; fail() returns
    // false.
    return exec("COMMIT", error) || fail();
}

#pragma once
// One change of the player's, saved whole across the two stores: the settings file
// (inventory, hero, shop and progress documents) and the database (purse, stamina and
// progress rows). Each store is crash-safe alone; a group ties them to one atomic point,
// the database commit, so that after a stop at any write the next start sees the whole
// old state or the whole new one.
//
// While a group is open, the database savers join its transaction and the settings-file
// flushes are held (flush()). Closing the outermost group:
//   1. writes the settings-file keys of the player's saves that are not in the file yet,
//      as values, into the database's save journal, in the group's transaction, under the
//      serial that follows the file's ("saveGroup"), which the settings file takes as well;
//   2. commits: from here the group has landed;
//   3. writes the settings file.
// recover() at start-up, before anything reads the settings file, applies a journal newer
// than the file's serial: the file then holds what the database's last group committed,
// whatever stopped between 2 and 3. Values, not deltas, so applying them twice does no
// harm, and the row stays until the next group replaces it: a group costs one commit and
// one flush, as two separate saves did. A group never replaces a journal whose serial the
// file does not hold: it does not land, and the journal is checked again first.
//
// What the start-up could not read of the database (it was locked, say) is read when the
// outermost group opens, before it takes a serial (LoadingSaveData::finishStartupRead).
//
// A group that does not land (the commit or one of its saves failed) is logged once and
// owed: the state in memory stays as it is, the keys it changed are held out of the
// settings file (later flushes keep their last written values, and a later change of such
// a key waits with them), and the next save of either store lands it whole together with
// its own changes, the database rows written anew from memory. A change of another key is
// written as it is saved. A stop before then loses the owed group, whole, and nothing else.
// Main thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class SaveGroup {
public:
    static constexpr const char* kSerialKey = "saveGroup";

    // What recover() found of the journal.
    enum class Journal {
        Unread,   // the database could not be read: checked again at the next group
        Held,     // none, the file holds it, or it was dropped
        Applied,  // the settings file took it now
    };

    SaveGroup();
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

    // Closes the group now rather than at its end. For the outermost group: whether it
    // landed; a group inside another lands with it and answers true.
    bool close();

    // What the savers call in place of flushing the settings file: held while a group is
    // open; otherwise the file is written now, or an owed group is landed first.
    static void flush();
    static bool isOpen() { return depth_ > 0; }
    // Whether a group failed and has not landed since.
    static bool isOwed() { return owed_; }

    // At start-up, before any loader reads the settings file, and again until it has read
    // the database. A journal that does not parse, names a key that no save of the player
    // writes, or is older than the settings file's serial is logged and dropped.
    static Journal recover();
    // Whether the journal still has to be checked (recover).
    static bool isJournalUnchecked() { return journalUnchecked_; }
    // The settings-file keys a journal may hold: those the player's saves write.
    static bool isSavedKey(const std::string& key);
    // Whether serial `later` follows `earlier`: serials run from 1 to INT_MAX and then
    // from 1 again, so "after" is the nearer half of the circle; a file without a serial
    // (0) precedes every one.
    static bool follows(int later, int earlier);

    // Tests: a new process.
    static void resetForTests();

private:
    struct Outer;

    bool landOuter();

    std::unique_ptr<Outer> outer_;  // the database session and transaction of the outermost
    uint64_t changeMark_ = 0;       // the settings store's changes when the outermost opened
    bool closed_ = false;
    bool landed_ = true;

    static inline int depth_ = 0;
    static inline bool owed_ = false;
    static inline bool journalUnchecked_ = false;
    static inline std::set<std::string> held_;
};

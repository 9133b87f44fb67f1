#pragma once
// The file layer the game's database is opened through: SQLite's own, with each durable
// step (a sync, a truncation, a deletion) and each page write asking eng::DiskFaults
// first, so that a test can fail the disk or end the process at any step of a commit. On
// a working disk it only passes every call on.
// Main thread only.

class SQLFileLayer {
public:
    // The registered name to open a database with; registered on the first call.
    static const char* name();
};

#pragma once
// Reads a text file, found through the search paths, into a table: one row per line, each
// row a single text (the line without its line end; commas do not split it). The table
// stays in the object until the next read. Nothing in the game calls it yet.

#include <string>
#include <vector>

class parserCsv {
public:
    using Table = std::vector<std::vector<std::string>>;

    // A copy of the new table; empty (logged) when the file is missing.
    Table getFileName(const char* name);
    // Drops the first "\n" or "\r", then the first "\r" left.
    static std::string TrimString(std::string text);

private:
    Table data;
};

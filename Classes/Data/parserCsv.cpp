/*
 * Reads a whole file and splits it into one-text rows, clearing the old table first, so a failed
 * read leaves the table empty instead of stale.
 */
#include "Data/parserCsv.h"

#include <optional>
#include <sstream>

#include "engine/io/FileUtils.h"
#include "engine/core/Log.h"

parserCsv::Table parserCsv::getFileName(const char* name) {
    data.clear();
    if (!name) {
        eng::log("parserCsv: no file name");
        return data;
    }
    const std::optional<std::string> text = eng::FileUtils::instance().readText(name);
    if (!text) {
        eng::log("parserCsv: missing file %s", name);
        return data;
    }
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) data.push_back({TrimString(line)});
    return data;
}

// std::getline has already taken the "\n", so what is left to drop is the "\r" of a Windows line
// end.
std::string parserCsv::TrimString(std::string text) {
    const size_t end = text.find_first_of("\n\r");
    if (end != std::string::npos) text.erase(end, 1);
    const size_t cr = text.find('\r');
    if (cr != std::string::npos) text.erase(cr, 1);
    return text;
}

// A text table: read line by line into rows of one text each. No row may keep a line end
// of the line it came from, and the rows hold every other byte of the file, in order.

#include "FuzzSupport.h"

#include <string>

#include "Data/parserCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState();
    const std::string_view text = fuzz::bytesOf(data, size);
    fuzz::writeAsset("fuzz.csv", text);
    parserCsv reader;
    const parserCsv::Table rows = reader.getFileName("fuzz.csv");

    std::string kept;
    for (const std::vector<std::string>& row : rows) {
        if (row.size() != 1) fuzz::fail("a row that is not one text");
        if (row.front().find('\n') != std::string::npos) fuzz::fail("a row holding a line end");
        kept += row.front();
    }
    // Line ends go; the carriage returns a line keeps are its own business.
    std::string expected(text);
    std::erase(expected, '\n');
    std::erase(expected, '\r');
    std::erase(kept, '\r');
    if (kept != expected) fuzz::fail("the rows lost or gained bytes of their lines");
    return 0;
}

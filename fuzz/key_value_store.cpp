// The settings file. The input is the file as found at start-up; the store loads it, the
// game sets values of every type (made from the same bytes, so texts hold any byte and
// numbers any bit pattern), flushes and starts again. Nothing the store held may be lost:
// the values set come back as set, and the loaded values not set again come back as
// loaded.

#include "FuzzSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/io/KeyValueStore.h"

namespace {

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

// Keys the game reads at start-up, kept as loaded.
constexpr const char* kLoadedKeys[] = {"uuid", "LevelNum", "isFirstUpdate", "battleBeadNum"};

template <class T>
T bitsOf(std::string_view bytes) {
    unsigned char raw[sizeof(T)] = {};
    std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
    T value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

template <class T>
bool same(T a, T b) {
    return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState();
    const std::string_view bytes = fuzz::bytesOf(data, size);
    {
        std::ofstream file(std::filesystem::path(fuzz::writableDir()) / eng::KeyValueStore::kFileName,
                           std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::optional<std::string> loaded[std::size(kLoadedKeys)];
    for (size_t i = 0; i < std::size(kLoadedKeys); ++i) {
        if (store().has(kLoadedKeys[i])) loaded[i] = store().getString(kLoadedKeys[i]);
    }

    const std::string text(bytes);
    const int integer = bitsOf<int>(bytes);
    const float single = bitsOf<float>(bytes);
    const double number = bitsOf<double>(bytes);
    const bool flag = size % 2 == 1;
    store().setString("fuzz_text", text);
    store().setInt("fuzz_int", integer);
    store().setFloat("fuzz_float", single);
    store().setDouble("fuzz_double", number);
    store().setBool("fuzz_bool", flag);
    if (!store().flush()) fuzz::fail("flush failed in a writable folder");

    eng::KeyValueStore::reset();
    if (store().getString("fuzz_text") != text) fuzz::fail("a text set before the flush is lost");
    if (store().getInt("fuzz_int", ~integer) != integer) fuzz::fail("an int set before the flush is lost");
    if (!same(store().getFloat("fuzz_float", 1.5f), single)) fuzz::fail("a float set before the flush is lost");
    if (!same(store().getDouble("fuzz_double", 1.5), number)) fuzz::fail("a double set before the flush is lost");
    if (store().getBool("fuzz_bool", !flag) != flag) fuzz::fail("a bool set before the flush is lost");
    for (size_t i = 0; i < std::size(kLoadedKeys); ++i) {
        const bool present = store().has(kLoadedKeys[i]);
        if (present != loaded[i].has_value() || (present && store().getString(kLoadedKeys[i]) != *loaded[i])) {
            fuzz::fail(std::string("the loaded value of \"") + kLoadedKeys[i] + "\" did not survive the flush");
        }
    }
    return 0;
}

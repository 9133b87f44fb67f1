/*
 * Finds the size of a picture without decoding it. sizeOf() answers from its cache first, then
 * tries sizeFromFile(), which reads just the start of the file, then the manifest, which is loaded
 * on first need. Whatever comes out, the placeholder included, goes into the cache, so files
 * changed later are not noticed until reset().
 */
#include "engine/media/Pictures.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <rapidjson/document.h>

#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Signature, then the first chunk, which must be IHDR: length, type, width, height.
constexpr size_t kHeaderSize = 24;
constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Larger is not a valid PNG dimension.
constexpr uint32_t kMaxDimension = 0x7fffffffu;

uint32_t bigEndian32(const uint8_t* p) {
    // Each byte is widened before the shift, so a high first byte cannot overflow a signed int.
    // The bytes 0, 0, 1, 44 give 256 + 44 = 300.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

Pictures& Pictures::instance() {
    static Pictures pictures;
    return pictures;
}

void Pictures::reset() { instance() = Pictures(); }

std::optional<Size> Pictures::sizeFromFile(const std::string& name) {
    const std::string path = FileUtils::instance().fullPathFor(name);
    // No log line here: the manifest may still know the name, and sizeOf() reports it if not.
    if (path.empty()) return std::nullopt;
    std::array<uint8_t, kHeaderSize> header{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    const char* problem = nullptr;
    // A file that could not be opened gives a count of 0 and ends up here too.
    if (in.gcount() != static_cast<std::streamsize>(header.size())) {
        problem = "shorter than a PNG header";
    } else if (!std::equal(kSignature.begin(), kSignature.end(), header.begin()) ||
               std::memcmp(header.data() + 12, "IHDR", 4) != 0) {
        problem = "not a PNG file";
    } else {
        // The signature takes bytes 0 to 7, the chunk length 8 to 11 and its type 12 to 15, so the
        // width starts at 16 and the height at 20.
        const uint32_t width = bigEndian32(header.data() + 16);
        const uint32_t height = bigEndian32(header.data() + 20);
        if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) {
            problem = "bad PNG dimensions";
        } else {
            return Size(static_cast<float>(width), static_cast<float>(height));
        }
    }
    log("bad picture %s: %s", path.c_str(), problem);
    return std::nullopt;
}

const std::unordered_map<std::string, Size>& Pictures::manifest() {
    if (manifest_) return *manifest_;
    // The empty map is set before anything can fail, so a missing or damaged manifest is not read
    // again at the next lookup.
    manifest_.emplace();
    const std::string& root = FileUtils::instance().getAssetRoot();
    if (root.empty()) return *manifest_;
    const std::string path = root + "/" + kManifestName;
    auto bytes = FileUtils::readFileAt(path);
    if (!bytes) return *manifest_;

    rapidjson::Document doc;
    std::string error;
    if (!JsonText::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), doc, &error)) {
        log("damaged picture manifest %s: %s", path.c_str(), error.c_str());
        return *manifest_;
    }
    if (!doc.IsObject()) {
        log("damaged picture manifest %s: not an object", path.c_str());
        return *manifest_;
    }
    for (const auto& entry : doc.GetObject()) {
        // Built with the stored length, so a name containing a null character is not cut short.
        const std::string name(entry.name.GetString(), entry.name.GetStringLength());
        const auto& value = entry.value;
        // The order matters: Size() and the index operator may only be used on an array, and the
        // elements only once the count is known to be 2.
        const bool valid = value.IsArray() && value.Size() == 2 && value[0].IsUint() &&
                           value[1].IsUint() && value[0].GetUint() > 0 && value[1].GetUint() > 0;
        if (!valid) {
            log("picture manifest %s: bad entry %s", path.c_str(), name.c_str());
            // One bad entry costs only itself; the rest are still taken.
            continue;
        }
        // emplace() keeps the first entry when a name appears twice.
        manifest_->emplace(name, Size(static_cast<float>(value[0].GetUint()),
                                      static_cast<float>(value[1].GetUint())));
    }
    return *manifest_;
}

Size Pictures::sizeOf(const std::string& name) {
    if (auto it = sizes_.find(name); it != sizes_.end()) return it->second;
    Size size = kPlaceholderSize;
    if (auto fromFile = sizeFromFile(name)) {
        size = *fromFile;
    } else if (auto it = manifest().find(name); it != manifest().end()) {
        size = it->second;
    } else {
        log("missing picture: %s", name.c_str());
    }
    // Caching the placeholder as well is what keeps a missing picture to one log line.
    sizes_.emplace(name, size);
    return size;
}

bool Pictures::exists(const std::string& name) {
    // The header is not looked at, so a file with a damaged header counts as existing although
    // sizeOf() cannot take its size from it.
    return FileUtils::instance().exists(name) || manifest().contains(name);
}

}  // namespace eng

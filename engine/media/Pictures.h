#pragma once
// Picture sizes. Nothing is drawn, but the game reads picture sizes (the board cell
// size is the width of a piece picture), so every picture name resolves to a size:
//   1. the PNG header of the file found through the search paths;
//   2. else the size manifest "pictures.json" at the asset root ({"name.png": [w, h]});
//   3. else a placeholder of kPlaceholderSize, logged once per name.
// Sizes are cached by name and the manifest is read once, both until reset().

#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Types.h"

namespace eng {

class Pictures {
public:
    static Pictures& instance();
    static void reset();

    static constexpr Size kPlaceholderSize{64, 64};
    static constexpr const char* kManifestName = "pictures.json";

    Size sizeOf(const std::string& name);
    // True when the picture is a file on the search paths or an entry of the manifest.
    bool exists(const std::string& name);

private:
    const std::unordered_map<std::string, Size>& manifest();
    std::optional<Size> sizeFromFile(const std::string& name);

    std::unordered_map<std::string, Size> sizes_;
    std::optional<std::unordered_map<std::string, Size>> manifest_;
};

}  // namespace eng

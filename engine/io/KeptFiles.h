#pragma once
// What a reader made of a file, kept when the file lies in the asset tree: that tree does
// not change while the game runs, and effects, popups and skeletons are built from the
// same few files many times a battle. Files elsewhere (the writable directory) are read
// each time. A failed read is not kept. Entries are by the name as asked, since a reader
// may record the name, and hold the full path it led to. Main thread only.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/io/FileUtils.h"

namespace eng {

template <class T>
class KeptFiles {
public:
    // read(name) gives the reader's result, or null when the file cannot be used.
    template <class Read>
    std::shared_ptr<const T> get(const std::string& name, Read read) {
        // Absolute names are looked up afresh each time, so they are never kept.
        if (!name.empty() && name.front() == '/') return read(name);
        FileUtils& files = FileUtils::instance();
        auto it = kept_.find(name);
        // While the lookups stand, a relative name still leads to the file kept.
        if (it != kept_.end() && it->second.generation == files.lookupGeneration()) return it->second.made;
        const std::string path = files.fullPathFor(name);
        if (!files.isInAssetTree(path)) return read(name);
        if (it != kept_.end() && it->second.path == path) {
            it->second.generation = files.lookupGeneration();
            return it->second.made;
        }
        std::shared_ptr<const T> made = read(name);
        if (made) kept_.insert_or_assign(name, Entry{path, files.lookupGeneration(), made});
        return made;
    }
    void clear() { kept_.clear(); }

private:
    struct Entry {
        std::string path;
        unsigned generation;
        std::shared_ptr<const T> made;
    };
    std::unordered_map<std::string, Entry> kept_;
};

}  // namespace eng

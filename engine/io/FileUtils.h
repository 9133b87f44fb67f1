#pragma once
// Files: the read-only asset tree with its search paths, and the writable directory.
//
// A relative name is looked up under asset root + "/" + search path, for each search
// path in order; the first existing file wins. The start list is {""}, the asset root
// itself; setSearchPaths() replaces it. Names that come from outside (server texts
// become picture names) are checked by isSafeName() and never leave the two trees.
// The asset tree does not change while the game runs: lookups are cached per name, and
// each of its directories is listed once, when a lookup first reaches it, until the asset
// root or the search paths change.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();
    static void reset();

    // Stored absolute, without a trailing "/". Empty (the start state): nothing is found.
    // A writable directory that then lies inside the asset tree is dropped (see below).
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return assetRoot_; }

    // Relative to the asset root, used as given, with or without a trailing "/".
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The normalised full path of the file, or "" when it is missing or the name unsafe.
    // A leading "res://" is dropped. An absolute name is returned as it is when it lies
    // inside the asset root or the writable directory and the file exists. With links
    // resolved, the file must still lie inside one of the two: a link that leads out is
    // refused and logged once per name.
    std::string fullPathFor(const std::string& name);
    // Refuses empty names, ".." segments, backslashes, NUL bytes and absolute paths
    // outside the asset root and the writable directory.
    static bool isSafeName(std::string_view name);

    // Whether a path from fullPathFor() lies in the asset tree, whose files do not change
    // while the game runs, so what is read of them may be kept.
    bool isInAssetTree(const std::string& fullPath) const;
    // Changes whenever the asset root or the search paths do: until then a relative name
    // keeps the full path it led to.
    unsigned lookupGeneration() const { return generation_; }

    bool exists(const std::string& name);
    std::optional<std::string> readText(const std::string& name);
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name);

    // Stored absolute with a trailing "/"; the directory is created when missing.
    // False (logged) when it cannot be created; the path is kept all the same. A directory
    // inside the asset tree (links resolved or not) is refused: its files would be taken
    // for assets and kept as first read. False, logged, and no writable directory.
    bool setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writablePath_; }

    // Nullopt when the file is missing (silently) or cannot be read (logged).
    static std::optional<std::vector<uint8_t>> readFileAt(const std::string& absolutePath);
    // Writes "<path>.tmp", syncs it, renames it over the target and syncs the directory,
    // so a crash leaves either the old file or the new one, never a torn one. A stale
    // "<path>.tmp" (a crash, or a planted link) is removed first, and the temporary file
    // is created afresh without following links. On failure: logged, the temporary file
    // removed, the old file untouched, false. Each step asks DiskFaults first.
    static bool writeFileAtomically(const std::string& absolutePath, std::string_view bytes);

private:
    bool insideRoots(const std::string& normalisedAbsolute) const;
    // Drops a writable directory inside the asset tree (logged); true when it did.
    bool refuseWritableInAssetTree();
    std::string lookUp(const std::string& name);
    // The asset root joined with each search path, normalised once per change.
    void joinSearchRoots();
    // The names of the regular files (links followed) directly in dir, listed once.
    const std::unordered_set<std::string>& filesIn(const std::string& dir);
    // Whether the existing file at path, links resolved, lies inside a root (logged once
    // per name when not).
    bool confined(const std::string& name, const std::string& path);

    std::string assetRoot_;
    std::string realAssetRoot_;     // links resolved
    std::string realWritablePath_;  // links resolved, with a trailing "/"
    std::vector<std::string> searchPaths_{""};
    std::vector<std::string> searchRoots_;  // without a trailing "/"
    unsigned generation_ = 0;
    std::string writablePath_;
    // Looked up by the name as it comes, without a copy.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> cache_;
    std::unordered_map<std::string, std::unordered_set<std::string>> listings_;
    std::set<std::string> refusedLogged_;
};

}  // namespace eng

/*
 * Resolves names to full paths of regular files in an asset tree or a writable directory, reads
 * them whole and replaces files atomically. A relative name goes through a text check, the name
 * cache, the listings of the search directories and a check with links resolved; an absolute one
 * skips the cache and the listings. Setting the asset root or the search paths rebuilds the joined
 * roots and empties both caches. The two directories may be set in either order, as each setter
 * tests one against the other.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/DiskFaults.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kResourcePrefix = "res://";

// Works on the text alone: "a/./b//c" becomes "a/b/c", with links left as they are.
std::string normalised(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// Absolute and normalised, without a trailing "/"; "" stays "".
std::string absoluteDirectory(const std::string& dir) {
    if (dir.empty()) return {};
    std::error_code ec;
    fs::path path = fs::absolute(dir, ec);
    if (ec) path = dir;
    std::string out = path.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The path with every link resolved, as far as it exists; "" stays "".
std::string canonicalOf(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved.string();
}

// The root must end at a separator: under "/data/app", "/data/app/x" counts and "/data/apple/x"
// does not. A root is not under itself, and the size test also keeps path[root.size()] in range.
bool isUnder(const std::string& path, const std::string& root) {
    return !root.empty() && path.size() > root.size() && path.starts_with(root) &&
           (root.back() == '/' || path[root.size()] == '/');
}

bool hasParentSegment(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::reset() {
    // A new generation, so that nothing kept from before a reset passes for current.
    const unsigned next = instance().generation_ + 1;
    instance() = FileUtils();
    // Set last, because the assignment above puts generation_ back to 0.
    instance().generation_ = next;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    assetRoot_ = absoluteDirectory(dir);
    realAssetRoot_ = canonicalOf(assetRoot_);
    joinSearchRoots();
    refuseWritableInAssetTree();
}

bool FileUtils::refuseWritableInAssetTree() {
    if (writablePath_.empty() || assetRoot_.empty()) return false;
    // Cuts the trailing "/" that the writable paths carry, so that a writable directory equal to
    // the asset root matches too.
    const auto within = [](std::string dir, const std::string& root) {
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return !root.empty() && (dir == root || isUnder(dir, root));
    };
    if (!within(writablePath_, assetRoot_) && !within(realWritablePath_, realAssetRoot_)) return false;
    log("refused writable directory %s: it lies inside the asset tree %s, whose files are read as assets and kept "
        "as first read; the saved data needs a directory outside it",
        writablePath_.c_str(), assetRoot_.c_str());
    writablePath_.clear();
    realWritablePath_.clear();
    return true;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_ = std::move(paths);
    joinSearchRoots();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), path);
    joinSearchRoots();
}

void FileUtils::joinSearchRoots() {
    ++generation_;
    cache_.clear();
    listings_.clear();
    searchRoots_.clear();
    if (assetRoot_.empty()) return;
    for (const std::string& searchPath : searchPaths_) {
        // With asset root "/game", "" gives "/game" and "img/" gives "/game/img"; the loop below
        // cuts the slash that normalising keeps.
        std::string root = normalised(assetRoot_ + "/" + searchPath);
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        searchRoots_.push_back(std::move(root));
    }
}

bool FileUtils::isInAssetTree(const std::string& fullPath) const { return isUnder(fullPath, assetRoot_); }

bool FileUtils::insideRoots(const std::string& normalisedAbsolute) const {
    return (!assetRoot_.empty() && normalisedAbsolute.starts_with(assetRoot_ + "/")) ||
           (!writablePath_.empty() && normalisedAbsolute.starts_with(writablePath_));
}

bool FileUtils::isSafeName(std::string_view name) {
    if (name.empty()) return false;
    // A NUL would end the path early in the system calls, so the name checked would not be the
    // name opened.
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        return false;
    }
    if (hasParentSegment(name)) return false;
    if (name.front() == '/') return instance().insideRoots(normalised(std::string(name)));
    return true;
}

std::string FileUtils::fullPathFor(const std::string& name) {
    std::string_view relative = name;
    if (relative.starts_with(kResourcePrefix)) relative.remove_prefix(kResourcePrefix.size());
    if (!isSafeName(relative)) {
        if (refusedLogged_.insert(name).second) log("refused file name: %s", name.c_str());
        return {};
    }
    // Absolute names point into the writable directory as often as not, whose files come
    // and go, so they are not cached.
    if (relative.front() == '/') {
        std::string path = normalised(std::string(relative));
        return isRegularFile(path) && confined(name, path) ? path : std::string();
    }
    if (auto it = cache_.find(relative); it != cache_.end()) return it->second;
    std::string key(relative);
    std::string path = lookUp(key);
    // Misses are kept as well: an empty path stays the answer for this name until the cache is
    // cleared.
    cache_.emplace(std::move(key), path);
    return path;
}

std::string FileUtils::lookUp(const std::string& name) {
    // A safe name has no ".." segment, so joining it normalised to a normalised root is
    // the normalised whole.
    const std::string relative = normalised(name);
    // "ui/icons/a.png" splits into folder "ui/icons" and leaf "a.png"; under the root "/game/img"
    // the directory asked is "/game/img/ui/icons".
    const size_t slash = relative.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
    auto join = [](const std::string& dir, const std::string& rest) { return dir == "/" ? dir + rest : dir + "/" + rest; };
    for (const std::string& root : searchRoots_) {
        const std::string dir = folder.empty() ? root : join(root, folder);
        // Once a directory is listed, this is a set lookup in place of a file system call. The
        // leaf must match the listed name exactly, letter case included.
        if (!filesIn(dir).contains(leaf)) continue;
        std::string path = join(dir, leaf);
        // A file refused here does not end the search; later roots may still hold the name.
        if (confined(name, path)) return path;
    }
    return {};
}

const std::unordered_set<std::string>& FileUtils::filesIn(const std::string& dir) {
    // The entry goes in before the directory is read, so a missing or unreadable one is remembered
    // as empty. The returned reference lives until the listings are cleared.
    auto [it, added] = listings_.try_emplace(dir);
    if (!added) return it->second;
    std::error_code ec;
    for (fs::directory_iterator entries(dir, ec), end; !ec && entries != end; entries.increment(ec)) {
        // Kept apart from ec, so that one entry that cannot be examined is left out without ending
        // the listing.
        std::error_code fileError;
        if (entries->is_regular_file(fileError)) it->second.insert(entries->path().filename().string());
    }
    return it->second;
}

bool FileUtils::confined(const std::string& name, const std::string& path) {
    // Names are checked as text; a link inside a root may still lead out of it.
    const std::string real = canonicalOf(path);
    // Both sides have their links resolved, so a root that is itself reached through a link still
    // matches its own files. An unset root is empty and matches nothing.
    if (isUnder(real, realAssetRoot_) || isUnder(real, realWritablePath_)) return true;
    if (refusedLogged_.insert(name).second) log("refused file %s: it leads outside the asset and writable directories", name.c_str());
    return false;
}

bool FileUtils::exists(const std::string& name) { return !fullPathFor(name).empty(); }

std::optional<std::vector<uint8_t>> FileUtils::readBytes(const std::string& name) {
    const std::string path = fullPathFor(name);
    if (path.empty()) return std::nullopt;
    return readFileAt(path);
}

std::optional<std::string> FileUtils::readText(const std::string& name) {
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool FileUtils::setWritablePath(const std::string& dir) {
    const std::string path = absoluteDirectory(dir);
    // Stored before the checks because refuseWritableInAssetTree() reads the members, and clears
    // them if it refuses.
    writablePath_ = path.empty() || path == "/" ? path : path + "/";
    if (path.empty()) {
        log("writable path is empty");
        return false;
    }
    const auto resolve = [this, &path] {
        realWritablePath_ = canonicalOf(path);
        if (!realWritablePath_.empty() && realWritablePath_.back() != '/') realWritablePath_ += '/';
    };
    // Resolved before anything is created, so that a refused directory leaves no new folders in
    // the asset tree.
    resolve();
    if (refuseWritableInAssetTree()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The second call is skipped after an error, which keeps the reason from create_directories in
    // ec for the log.
    const bool made = !ec && fs::is_directory(path, ec);
    resolve();
    if (!made) {
        log("cannot create writable directory %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> FileUtils::readFileAt(const std::string& absolutePath) {
    // One open, one stat and the reads: assets are read often enough for the syscalls to
    // count. Non-blocking, so that a pipe in the tree is refused rather than waited on.
    const int fd = ::open(absolutePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) log("cannot open %s", absolutePath.c_str());
        return std::nullopt;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        log("cannot open %s", absolutePath.c_str());
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        log("cannot read %s: not a file", absolutePath.c_str());
        return std::nullopt;
    }
    // An empty file gives an empty vector, which differs from nullopt; bytes appended after fstat
    // are not read.
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got != bytes.size()) {
        log("cannot read %s: short read", absolutePath.c_str());
        return std::nullopt;
    }
    return bytes;
}

// A write that succeeds asks DiskFaults four times: write, sync, rename, sync. If it is the first
// to ask after arm(Mode::Kill, 3), the rename is refused, leaving a complete ".tmp" beside the
// untouched target.
bool FileUtils::writeFileAtomically(const std::string& absolutePath, std::string_view bytes) {
    const std::string temporary = absolutePath + ".tmp";
    int fd = -1;
    auto fail = [&](const char* step) {
        // Saved first, since log() and close() may change errno.
        const int error = errno;
        log("cannot write %s (%s): %s", absolutePath.c_str(), step, std::strerror(error));
        if (fd >= 0) ::close(fd);
        // A killed process removes nothing.
        if (!DiskFaults::killed()) ::unlink(temporary.c_str());
        return false;
    };
    if (!DiskFaults::allow(DiskFaults::Step::Write)) return fail("write");
    // One left by a crash, or planted, goes first (a link is removed, not followed); the
    // new one is made fresh and never through a link.
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open");
    if (!writeAll(fd, bytes)) return fail("write");
    // The contents must be on the device before the rename, or a power cut could leave the new
    // name on an incomplete file.
    if (!DiskFaults::allow(DiskFaults::Step::Sync) || ::fsync(fd) != 0) return fail("fsync");
    const int closing = fd;
    // Cleared before closing, so that fail() does not close the same descriptor twice.
    fd = -1;
    if (::close(closing) != 0) return fail("close");
    if (!DiskFaults::allow(DiskFaults::Step::Rename) ||
        ::rename(temporary.c_str(), absolutePath.c_str()) != 0) {
        return fail("rename");
    }

    // Without this the rename itself may not survive a power cut. The new file is in
    // place by now, but it is reported as a failure so the caller writes again.
    fs::path parent = fs::path(absolutePath).parent_path();
    const std::string directory = parent.empty() ? std::string(".") : parent.string();
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dirFd >= 0 && DiskFaults::allow(DiskFaults::Step::Sync) && ::fsync(dirFd) == 0;
    // Holds the reason from whichever of the three conditions failed, before close() can overwrite
    // it.
    const int error = errno;
    if (dirFd >= 0) ::close(dirFd);
    if (!synced) {
        log("cannot sync directory %s: %s", directory.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace eng

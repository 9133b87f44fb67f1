#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kResourcePrefix = "res://";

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

void FileUtils::reset() { instance() = FileUtils(); }

void FileUtils::setAssetRoot(const std::string& dir) {
    assetRoot_ = absoluteDirectory(dir);
    realAssetRoot_ = canonicalOf(assetRoot_);
    cache_.clear();
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_ = std::move(paths);
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), path);
    cache_.clear();
}

bool FileUtils::insideRoots(const std::string& normalisedAbsolute) const {
    return (!assetRoot_.empty() && normalisedAbsolute.starts_with(assetRoot_ + "/")) ||
           (!writablePath_.empty() && normalisedAbsolute.starts_with(writablePath_));
}

bool FileUtils::isSafeName(std::string_view name) {
    if (name.empty()) return false;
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
    std::string key(relative);
    // Absolute names point into the writable directory as often as not, whose files come
    // and go, so they are not cached.
    if (key.front() == '/') {
        std::string path = normalised(key);
        return isRegularFile(path) && confined(name, path) ? path : std::string();
    }
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string path = lookUp(key);
    cache_.emplace(std::move(key), path);
    return path;
}

std::string FileUtils::lookUp(const std::string& name) {
    if (assetRoot_.empty()) return {};
    for (const std::string& searchPath : searchPaths_) {
        std::string path = normalised(assetRoot_ + "/" + searchPath + "/" + name);
        if (isRegularFile(path) && confined(name, path)) return path;
    }
    return {};
}

bool FileUtils::confined(const std::string& name, const std::string& path) {
    // Names are checked as text; a link inside a root may still lead out of it.
    const std::string real = canonicalOf(path);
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
    writablePath_ = path.empty() || path == "/" ? path : path + "/";
    if (path.empty()) {
        log("writable path is empty");
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    const bool made = !ec && fs::is_directory(path, ec);
    realWritablePath_ = canonicalOf(path);
    if (!realWritablePath_.empty() && realWritablePath_.back() != '/') realWritablePath_ += '/';
    if (!made) {
        log("cannot create writable directory %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> FileUtils::readFileAt(const std::string& absolutePath) {
    std::error_code ec;
    if (!fs::exists(absolutePath, ec)) return std::nullopt;
    if (!fs::is_regular_file(absolutePath, ec)) {
        log("cannot read %s: not a file", absolutePath.c_str());
        return std::nullopt;
    }
    std::ifstream in(absolutePath, std::ios::binary);
    const auto size = fs::file_size(absolutePath, ec);
    if (!in || ec) {
        log("cannot open %s", absolutePath.c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        log("cannot read %s: short read", absolutePath.c_str());
        return std::nullopt;
    }
    return bytes;
}

bool FileUtils::writeFileAtomically(const std::string& absolutePath, std::string_view bytes) {
    const std::string temporary = absolutePath + ".tmp";
    // One left by a crash, or planted, goes first (a link is removed, not followed); the
    // new one is made fresh and never through a link.
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    auto fail = [&](const char* step) {
        const int error = errno;
        log("cannot write %s (%s): %s", absolutePath.c_str(), step, std::strerror(error));
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };
    if (fd < 0) return fail("open");
    if (!writeAll(fd, bytes)) return fail("write");
    if (::fsync(fd) != 0) return fail("fsync");
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return fail("close");

    FileUtils& files = instance();
    if (files.stopBeforeRename_) {
        files.stopBeforeRename_ = false;
        log("atomic write of %s stopped before the rename", absolutePath.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), absolutePath.c_str()) != 0) return fail("rename");

    // Without this the rename itself may not survive a power cut. The new file is in
    // place by now, but it is reported as a failure so the caller writes again.
    fs::path parent = fs::path(absolutePath).parent_path();
    const std::string directory = parent.empty() ? std::string(".") : parent.string();
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dirFd >= 0 && ::fsync(dirFd) == 0;
    const int error = errno;
    if (dirFd >= 0) ::close(dirFd);
    if (!synced) {
        log("cannot sync directory %s: %s", directory.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

void FileUtils::setStopBeforeRenameForTest(bool stop) { instance().stopBeforeRename_ = stop; }

}  // namespace eng

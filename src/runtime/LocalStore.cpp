/*
 * Keeps each value as one file, named by its key, in the store's folder. A write goes to a
 * temporary file that is synced and then renamed over the old one, so a reader finds either the
 * old bytes or the new. Damaged values are set aside under numbered .bad names, from bytes in
 * memory or by moving the file itself, after a search for an equal copy already kept. Failures
 * come back as return values, with a text where the caller asks for one.
 */
#include "runtime/LocalStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

bool LocalStore::crashBeforeRename = false;

namespace {

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Reads errno, so it must run before close or unlink can change it.
std::string reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// "a/b" gives "a", "/a" gives "/" and a bare name gives ".".
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool fileExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as a name in use.
    return ::lstat(path.c_str(), &st) == 0;
}

// Two regular files of the same bytes, compared a block at a time (either may be huge).
bool sameFileBytes(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    // Type and size are compared first, which settles most mismatches without opening either file.
    if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0 || !S_ISREG(sa.st_mode) ||
        !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
        return false;
    int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    int fb = fa < 0 ? -1 : ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    std::vector<char> ba(64u << 10), bb(ba.size());
    for (off_t left = sa.st_size; same && left > 0;) {
        size_t want = static_cast<size_t>(std::min<off_t>(left, static_cast<off_t>(ba.size())));
        // A failed or short read counts as a difference, so moveAside never deletes an entry it
        // could not fully compare.
        same = ::read(fa, ba.data(), want) == static_cast<ssize_t>(want) &&
               ::read(fb, bb.data(), want) == static_cast<ssize_t>(want) &&
               std::memcmp(ba.data(), bb.data(), want) == 0;
        left -= static_cast<off_t>(want);
    }
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    return same;
}

} // namespace

LocalStore::LocalStore(const std::string& name) : name_(name) {
    // Store names come from the game, but keep them inside the stores folder regardless.
    std::string safe = validKey(name) ? name : std::string("default");
    folder_ = dataFolder() + "/stores/" + safe;
}

// The first usable source wins: the program's own variable, an absolute XDG_DATA_HOME, HOME, the
// user's passwd entry, and last the current folder.
std::string LocalStore::dataFolder() {
    std::string dir = envOr("VESSAMINE_DATA_DIR");
    if (!dir.empty()) return dir;
    std::string xdg = envOr("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/vessamine";
    std::string home = envOr("HOME");
    if (home.empty()) {
        if (struct passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir ? pw->pw_dir : "";
    }
    if (home.empty()) home = ".";
    return home + "/.local/share/vessamine";
}

// A key must be a single path component, since pathOf joins it to the folder unchecked.
bool LocalStore::validKey(const std::string& key) {
    if (key.empty() || key.size() > 128 || key == "." || key == "..") return false;
    for (char c : key)
        if (c == '/' || c == '\0') return false;
    return true;
}

std::string LocalStore::pathOf(const std::string& key) const {
    return folder_ + "/" + key;
}

bool LocalStore::makeFolders(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Missing parents are made first; the recursion ends at a path that exists, or at "/" or ".",
    // which are their own parents.
    std::string parent = parentOf(path);
    if (parent != path && !makeFolders(parent)) return false;
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    // Another process may have made the folder since the stat above, which is as good as making it
    // here.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// MISSING means only that no such file exists; other failures are UNREADABLE. Either way out is
// left empty.
int LocalStore::readFile(const std::string& path, std::vector<uint8_t>& out, std::string* error,
                         size_t maxBytes) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return MISSING;
        if (error) *error = reason("open");
        return UNREADABLE;
    }
    struct stat st;
    // Checked on the open descriptor, so it describes the very file being read, and before resize,
    // so an oversized file costs no memory.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > std::min(maxBytes, MAX_VALUE_BYTES)) {
        if (error) *error = "not a readable file of sensible size";
        ::close(fd);
        return UNREADABLE;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // An end reached early means the file shrank after its size was taken; the length check
        // below catches it.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bool failed = got != out.size();
    if (failed && error) *error = "short read";
    ::close(fd);
    if (failed) {
        out.clear();
        return UNREADABLE;
    }
    return OK;
}

bool LocalStore::writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                                 std::string* error, unsigned mode) {
    std::string folder = parentOf(path);
    if (!makeFolders(folder)) {
        if (error) *error = "cannot create folder " + folder;
        return false;
    }
    // In the same folder, hence on the same file system, where rename can replace the target in
    // one step. Two writers of one path would share this name.
    std::string temp = path + ".tmp";
    int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        if (error) *error = reason("open temporary file");
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (error) *error = reason("write");
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The bytes must be on disk before the rename, or a power loss could leave the final name on
    // incomplete content.
    if (::fsync(fd) != 0) {
        if (error) *error = reason("fsync");
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) {
        if (error) *error = reason("close");
        ::unlink(temp.c_str());
        return false;
    }
    // Leaves the temporary file behind, as a real crash would; the next write to this path
    // truncates it.
    if (crashBeforeRename) {
        if (error) *error = "simulated crash before rename";
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = reason("rename");
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported, because the new content is already in place under its name.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int LocalStore::read(const std::string& key, std::vector<uint8_t>& out, std::string* error,
                     size_t maxBytes) const {
    if (!validKey(key)) {
        if (error) *error = "invalid value name";
        out.clear();
        return UNREADABLE;
    }
    return readFile(pathOf(key), out, error, maxBytes);
}

bool LocalStore::write(const std::string& key, const std::vector<uint8_t>& bytes,
                       std::string* error) const {
    if (!validKey(key)) {
        if (error) *error = "invalid value name";
        return false;
    }
    return writeFileAtomic(pathOf(key), bytes, error);
}

bool LocalStore::remove(const std::string& key) const {
    if (!validKey(key)) return false;
    // A value that was not there counts as removed.
    return ::unlink(pathOf(key).c_str()) == 0 || errno == ENOENT;
}

namespace {

constexpr int BAD_COPIES_MAX = 9999;

std::string badName(const std::string& base, int n) {
    return n == 0 ? base + ".bad" : base + "-" + std::to_string(n) + ".bad";
}

} // namespace

// The first unused name: for key "save" that is save.bad, then save-1.bad, up to save-9999.bad.
// Empty when all are taken.
std::string LocalStore::badPath(const std::string& key) const {
    for (int n = 0; n <= BAD_COPIES_MAX; ++n) {
        std::string path = badName(pathOf(key), n);
        if (!fileExists(path)) return path;
    }
    return "";
}

std::string LocalStore::keptAlready(const std::string& key,
                                    const std::vector<uint8_t>& bytes) const {
    // A damaged entry that stays in place is met again at every start.
    for (int n = 0; n <= BAD_COPIES_MAX; ++n) {
        std::string path = badName(pathOf(key), n);
        struct stat st;
        // badPath hands out numbers without gaps, so the first absent name ends the search.
        if (::lstat(path.c_str(), &st) != 0) return "";
        if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != bytes.size()) continue;
        std::vector<uint8_t> kept;
        // The limit is the size wanted, so a copy that grew since the lstat is not read in.
        if (readFile(path, kept, nullptr, bytes.size()) == OK && kept == bytes) return path;
    }
    return "";
}

// Returns the path of the copy, new or already kept, or an empty string on failure. The entry
// itself stays where it is.
std::string LocalStore::keepBad(const std::string& key, const std::vector<uint8_t>& bytes) const {
    if (!validKey(key)) return "";
    std::string kept = keptAlready(key, bytes);
    if (!kept.empty()) return kept;
    std::string path = badPath(key);
    return !path.empty() && writeFileAtomic(path, bytes, nullptr) ? path : "";
}

// Works on the file without loading it, so an entry too large for readFile can be moved as well.
// An empty result means that nothing was moved or removed.
std::string LocalStore::moveAside(const std::string& key) const {
    if (!validKey(key) || !fileExists(pathOf(key))) return "";
    // The same entry met again (restored by a copy or a sync): one copy of it is enough.
    for (int n = 0; n <= BAD_COPIES_MAX; ++n) {
        std::string kept = badName(pathOf(key), n);
        if (!fileExists(kept)) break;
        // With an equal copy already kept, the entry is simply deleted and that copy's path
        // returned.
        if (sameFileBytes(pathOf(key), kept)) return ::unlink(pathOf(key).c_str()) == 0 ? kept : "";
    }
    std::string path = badPath(key);
    return !path.empty() && ::rename(pathOf(key).c_str(), path.c_str()) == 0 ? path : "";
}

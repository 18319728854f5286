/*
 * Answers save and open requests through a zenity child process, or straight from a folder when
 * headless or when no dialog can start. A request first cancels the dialog still open, then either
 * records the new child in running or queues a result at once. While a child runs, poll drains its
 * pipe and checks for its exit, and finishZenity turns the printed path and exit status into a
 * result. Results collect in finished, and callbacks run from poll alone. Both globals are
 * unlocked, so all calls belong on one thread.
 */
#include "runtime/FileDialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/LocalStore.h"

extern char** environ;

std::string FileDialog::headlessFolder;
std::string FileDialog::headlessChoice;
bool FileDialog::useZenity = true;

namespace {

// The one dialog that may be running, and the results waiting for poll().
struct Pending {
    // Above 0 while a dialog is open; poll, pending and cancelRunning all test this.
    pid_t pid = -1;
    // Read end of the child's standard output, or -1 when there is none to close.
    int pipe = -1;
    std::string output;
    bool saving = false;
    // A copy of the bytes to save, since the caller's vector may be gone by the time the user
    // answers.
    std::vector<uint8_t> data;
    std::string proposedName;
    FileDialog::Callback done;
};
Pending running;
std::vector<std::pair<FileDialog::Result, FileDialog::Callback>> finished;

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only a plain file name is proposed; folders in it are dropped.
std::string plainName(const std::string& name) {
    std::string n = baseName(name);
    // "a/" leaves an empty name, and "." or ".." would name a folder, so these become "file".
    if (n.empty() || n == "." || n == "..") n = "file";
    return n;
}

bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link with a missing target still counts as a
    // taken name.
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> patternsOf(const std::vector<FileDialog::Filter>& filters) {
    std::vector<std::string> out;
    for (const auto& f : filters) {
        size_t start = 0;
        // "*.dat; *.txt;" gives "*.dat" and "*.txt". The empty piece after the last semicolon is
        // dropped below, and start then stands past the size, which ends the loop.
        while (start <= f.pattern.size()) {
            size_t end = f.pattern.find(';', start);
            if (end == std::string::npos) end = f.pattern.size();
            std::string p = f.pattern.substr(start, end - start);
            while (!p.empty() && p.front() == ' ')
                p.erase(p.begin());
            while (!p.empty() && p.back() == ' ')
                p.pop_back();
            if (!p.empty()) out.push_back(p);
            start = end + 1;
        }
    }
    return out;
}

// On success the child's pid and pipe are stored in running, and the caller fills in the rest.
// cancelRunning must have come first, or the previous child's pid and pipe would be overwritten
// and lost.
bool startZenity(const std::vector<std::string>& args) {
    std::string exe = FileDialog::zenityPath();
    if (exe.empty()) return false;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the new program except for the copy made as its
    // standard output. The parent closes its own write end after the spawn, so the pipe reaches
    // end of file once the child's side is closed.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    running.pid = pid;
    running.pipe = fds[0];
    running.output.clear();
    return true;
}

// Takes whatever is there now and stops at end of file or when a read would block. This relies on
// the non-blocking flag startZenity sets; without it a frame would stall until the user answered.
void drainPipe() {
    if (running.pipe < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(running.pipe, buf, sizeof buf);
        if (n > 0) {
            // Past 64 KiB the bytes are still read but thrown away, so memory stays bounded and
            // the child does not hang on a full pipe.
            if (running.output.size() < 65536) running.output.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
}

} // namespace

std::string FileDialog::zenityPath() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty and relative PATH entries are skipped, so the result does not depend on the
        // current folder.
        if (!dir.empty() && dir[0] == '/') {
            std::string exe = dir + "/zenity";
            if (::access(exe.c_str(), X_OK) == 0) return exe;
        }
        start = end + 1;
    }
    return "";
}

std::string FileDialog::uniquePath(const std::string& folder, const std::string& name) {
    std::string n = plainName(name);
    std::string path = folder + "/" + n;
    if (!exists(path)) return path;
    // The number goes before the last extension: "a.tar.gz" becomes "a.tar-1.gz". A leading dot
    // starts no extension, so ".conf" becomes ".conf-1".
    size_t dot = n.find_last_of('.');
    std::string stem = (dot == std::string::npos || dot == 0) ? n : n.substr(0, dot);
    std::string ext = (dot == std::string::npos || dot == 0) ? "" : n.substr(dot);
    for (int i = 1; i < 100000; ++i) {
        path = folder + "/" + stem + "-" + std::to_string(i) + ext;
        if (!exists(path)) return path;
    }
    // An empty path means that the name and its 99999 numbered forms are all taken; saveInto
    // reports this as a failure.
    return "";
}

bool FileDialog::matches(const std::vector<Filter>& filters, const std::string& name) {
    std::vector<std::string> patterns = patternsOf(filters);
    // A filter list without a usable pattern accepts any name.
    if (patterns.empty()) return true;
    for (const auto& p : patterns)
        if (::fnmatch(p.c_str(), name.c_str(), 0) == 0) return true;
    return false;
}

FileDialog::Result FileDialog::saveInto(const std::string& folder, const std::string& name,
                                        const std::vector<uint8_t>& data) {
    Result r;
    if (!LocalStore::makeFolders(folder)) {
        r.status = FAILED;
        r.error = "cannot create folder " + folder;
        return r;
    }
    std::string path = uniquePath(folder, name);
    if (path.empty() || !LocalStore::writeFileAtomic(path, data, &r.error, 0644)) {
        r.status = FAILED;
        if (r.error.empty()) r.error = "no free file name";
        return r;
    }
    r.status = SAVED;
    r.path = path;
    r.name = baseName(path);
    return r;
}

FileDialog::Result FileDialog::openPath(const std::string& path) {
    Result r;
    r.path = path;
    r.name = baseName(path);
    int rc = LocalStore::readFile(path, r.data, &r.error);
    // A file of exactly MAX_OPEN_BYTES still opens. On failure the bytes are dropped, so data is
    // filled for OPENED results alone.
    if (rc != LocalStore::OK || r.data.size() > MAX_OPEN_BYTES) {
        r.status = FAILED;
        r.data.clear();
        if (rc == LocalStore::MISSING) r.error = "no such file";
        if (r.error.empty()) r.error = "file too large";
    } else {
        r.status = OPENED;
    }
    return r;
}

// Only queues the result, so a callback does not run inside the save or open that caused it, even
// when the answer is known at once.
void FileDialog::deliver(Result r, const Callback& done) {
    finished.emplace_back(std::move(r), done);
}

void FileDialog::cancelRunning() {
    // A new request replaces one still open; the old dialog goes away unanswered.
    if (running.pid > 0) {
        ::kill(running.pid, SIGTERM);
        ::waitpid(running.pid, nullptr, 0);
    }
    // The waitpid above blocks until the child has ended, which leaves no zombie. Resetting
    // running then discards the old callback uncalled.
    if (running.pipe >= 0) ::close(running.pipe);
    running = Pending();
}

void FileDialog::save(const std::vector<uint8_t>& data, const std::string& proposedName,
                      Callback done) {
    cancelRunning();
    if (!headlessFolder.empty()) {
        deliver(saveInto(headlessFolder, proposedName, data), done);
        return;
    }
    std::string folder = LocalStore::dataFolder();
    if (useZenity) {
        LocalStore::makeFolders(folder);
        std::vector<std::string> args = {"--file-selection", "--save", "--confirm-overwrite",
                                         "--title=save file",
                                         "--filename=" + folder + "/" + plainName(proposedName)};
        if (startZenity(args)) {
            running.saving = true;
            running.data = data;
            running.proposedName = proposedName;
            running.done = std::move(done);
            return;
        }
    }
    // Reached when zenity is switched off, not found or could not be spawned.
    deliver(saveInto(folder, proposedName, data), done);
}

void FileDialog::saveText(const std::string& text, const std::string& proposedName, Callback done) {
    save(std::vector<uint8_t>(text.begin(), text.end()), proposedName, std::move(done));
}

void FileDialog::open(const std::vector<Filter>& filters, Callback done) {
    cancelRunning();
    if (!headlessFolder.empty()) {
        Result r;
        if (headlessChoice.empty()) {
            r.status = CANCELLED;
        } else {
            r = openPath(headlessFolder + "/" + plainName(headlessChoice));
        }
        deliver(std::move(r), done);
        return;
    }
    if (useZenity) {
        std::vector<std::string> args = {"--file-selection", "--title=open file"};
        for (const auto& f : filters) {
            // Description "Data" with pattern "*.dat;*.bin" becomes "Data | *.dat *.bin", the form
            // zenity expects.
            std::string choice = f.description + " |";
            for (const auto& p : patternsOf({f}))
                choice += " " + p;
            args.push_back("--file-filter=" + choice);
        }
        if (startZenity(args)) {
            running.saving = false;
            running.done = std::move(done);
            return;
        }
    }
    // No dialog to ask with: take the newest matching file of the data folder.
    std::string folder = LocalStore::dataFolder();
    std::string best;
    time_t bestTime = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string n = e->d_name;
            if (n == "." || n == ".." || !matches(filters, n)) continue;
            struct stat st;
            std::string p = folder + "/" + n;
            // stat follows links, so a link to a regular file qualifies while folders and devices
            // do not.
            if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // The strict comparison keeps the first file read when two have the same time.
            if (best.empty() || st.st_mtime > bestTime) {
                best = p;
                bestTime = st.st_mtime;
            }
        }
        ::closedir(dir);
    }
    Result r;
    if (best.empty()) {
        r.status = CANCELLED;
        r.error = "no matching file in " + folder;
    } else {
        r = openPath(best);
    }
    deliver(std::move(r), done);
}

// Exit status 0 with a path is an answer and 1 is a cancel. Anything else, including -1 for a
// child ended by a signal and 0 without a path, counts as a dialog that failed.
void FileDialog::finishZenity(int exitStatus) {
    // The child may have written its path between poll's read and its exit, so the pipe is read
    // once more before closing.
    drainPipe();
    std::string path = running.output;
    // zenity ends the path with a newline, which would otherwise become part of the file name.
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    Pending job = std::move(running);
    if (job.pipe >= 0) ::close(job.pipe);
    // Moving a Pending merely copies pid and pipe, so this reset is what marks the dialog as gone.
    running = Pending();
    Result r;
    if (exitStatus == 0 && !path.empty()) {
        if (job.saving) {
            r.path = path;
            r.name = baseName(path);
            r.status = LocalStore::writeFileAtomic(path, job.data, &r.error, 0644) ? SAVED : FAILED;
        } else {
            r = openPath(path);
        }
    } else if (exitStatus == 1) {
        r.status = CANCELLED;
    } else if (job.saving) {
        // The dialog could not be shown: keep the data rather than lose it.
        r = saveInto(LocalStore::dataFolder(), job.proposedName, job.data);
    } else {
        r.status = FAILED;
        r.error = "the file dialog failed";
    }
    deliver(std::move(r), job.done);
}

void FileDialog::poll() {
    if (running.pid > 0) {
        drainPipe();
        int status = 0;
        pid_t got = ::waitpid(running.pid, &status, WNOHANG);
        if (got == running.pid) {
            finishZenity(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        } else if (got < 0 && errno != EINTR) {
            // waitpid fails when the child can no longer be waited for, for instance because it
            // was reaped elsewhere. Finishing here keeps the request from staying pending forever.
            finishZenity(-1);
        }
    }
    if (finished.empty()) return;
    // The queue is moved aside first because a callback may call save or open, which appends to
    // finished; such results wait for the next poll.
    auto ready = std::move(finished);
    finished.clear();
    for (auto& [result, done] : ready)
        if (done) done(result);
}

bool FileDialog::pending() {
    return running.pid > 0 || !finished.empty();
}

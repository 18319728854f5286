/*
 * Passes saves and loads to FileDialog and turns its results into messages, static state and
 * callbacks. A save ends in one line of text, while a load leaves its bytes in data and the file's
 * name in name before the matching callback runs.
 */
#include "ui/FileManager.h"

#include <cstdio>

std::optional<std::vector<uint8_t>> FileManager::data;
std::optional<std::string> FileManager::name;
std::function<void(const std::string&)> FileManager::report;
uint64_t FileManager::loadNumber = 0;

// A line goes to report when one is set and to stderr otherwise. The reason for a failure goes to
// stderr in both cases.
void FileManager::saved(const FileDialog::Result& r, const std::string& proposedName) {
    std::string line;
    if (r.status == FileDialog::SAVED) line = "saved " + r.path;
    // A refused write has no file to name but the one the game proposed.
    if (r.status == FileDialog::FAILED)
        line = "could not save " + (r.name.empty() ? proposedName : r.name);
    if (line.empty()) return; // cancelled: nothing to say
    if (report)
        report(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    if (r.status == FileDialog::FAILED) std::fprintf(stderr, "save failed: %s\n", r.error.c_str());
}

void FileManager::save(const std::vector<uint8_t>& bytes, const std::string& defaultFileName) {
    FileDialog::save(bytes, defaultFileName,
                     [defaultFileName](const FileDialog::Result& r) { saved(r, defaultFileName); });
}

void FileManager::save(const std::string& text, const std::string& defaultFileName) {
    save(std::vector<uint8_t>(text.begin(), text.end()), defaultFileName);
}

void FileManager::load(Callback completionCallBack, Callback selectionCallback,
                       std::vector<FileDialog::Filter> fileFilters, Callback errorCallback,
                       size_t maxBytes) {
    data.reset();
    name.reset();
    // A newer load replaces the callbacks of one not yet finished.
    uint64_t number = ++loadNumber;
    FileDialog::open(fileFilters, [=](const FileDialog::Result& r) {
        // The lambda holds its own number, while loadNumber is shared. If load 5 starts before
        // load 4 answers, the result of 4 is dropped.
        if (number != loadNumber) return;
        if (r.status == FileDialog::CANCELLED) return;
        // Name and selection callback come before the outcome is checked, so both can be followed
        // by errorCallback with data still empty.
        if (!r.name.empty()) name = r.name;
        if (selectionCallback) selectionCallback();
        if (r.status == FileDialog::OPENED && r.data.size() <= maxBytes) {
            data = r.data;
            if (completionCallBack) completionCallBack();
        } else {
            std::fprintf(stderr, "file load failed: %s\n",
                         r.status == FileDialog::OPENED ? "file too large" : r.error.c_str());
            if (errorCallback) errorCallback();
        }
    });
}

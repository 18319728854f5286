/*
 * Exercises saving and opening files by three routes: a preset folder with a preset choice, a
 * zenity found on PATH, and a fallback to the data folder when no dialog can answer. A test starts
 * a request with a callback from keep(), then await() polls until that callback has stored the
 * result. The switches that pick a route are static fields of FileDialog, and FakeZenity also
 * changes environment variables, so the fixtures put that state back after each test. One result
 * slot serves the whole fixture, so a request has to be awaited before the next one starts.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchDataDir.h"
#include "runtime/FileDialog.h"
#include "runtime/LocalStore.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.emplace("files", "data");
        dir_ = scratch_->path;
        FileDialog::headlessFolder = dir_ + "/out";
        FileDialog::headlessChoice.clear();
    }
    void TearDown() override {
        // These fields are static and outlive the fixture, so a value left here would choose the
        // route for the next test.
        FileDialog::headlessFolder.clear();
        FileDialog::headlessChoice.clear();
        FileDialog::useZenity = true;
        scratch_.reset();
    }
    // Runs one request through to its result.
    FileDialog::Result await() {
        // With up to 1000 polls and a millisecond between them, a result that never comes fails
        // the test after a second or so instead of hanging it.
        for (int i = 0; i < 1000 && !got_; ++i) {
            FileDialog::poll();
            if (!got_) ::usleep(1000);
        }
        EXPECT_TRUE(got_);
        // Cleared so that the next await() waits for its own result and does not return this one
        // again.
        got_ = false;
        return result_;
    }
    FileDialog::Callback keep() {
        // The callback holds a bare this, so the request must finish while the fixture is alive.
        return [this](const FileDialog::Result& r) {
            result_ = r;
            got_ = true;
        };
    }
    std::optional<ScratchDataDir> scratch_;
    std::string dir_;
    FileDialog::Result result_;
    bool got_ = false;
};

} // namespace

TEST_F(Files, HeadlessSavesNeverOverwrite) {
    // The first save gets the plain name; later ones get a number before the extension, starting
    // at 1.
    const char* expected[] = {"settings.dat", "settings-1.dat", "settings-2.dat"};
    for (const char* name : expected) {
        FileDialog::save(Bytes{1, 2, 3}, "settings.dat", keep());
        EXPECT_FALSE(got_) << "results arrive through poll";
        FileDialog::Result r = await();
        EXPECT_EQ(r.status, FileDialog::SAVED);
        EXPECT_EQ(r.path, dir_ + "/out/" + name);
    }
    FileDialog::saveText("line\n", "../escape/log.txt", keep());
    FileDialog::Result r = await();
    EXPECT_EQ(r.path, dir_ + "/out/log.txt") << "folders in a proposed name are dropped";
    Bytes back;
    EXPECT_EQ(LocalStore::readFile(r.path, back, nullptr), LocalStore::OK);
    EXPECT_EQ(std::string(back.begin(), back.end()), "line\n");
}

TEST_F(Files, HeadlessOpenReadsTheChosenFileOrCancels) {
    std::vector<FileDialog::Filter> dat = {{"DAT", "*.dat;"}};
    // headlessChoice is still empty here, which counts as the user cancelling.
    FileDialog::open(dat, keep());
    EXPECT_EQ(await().status, FileDialog::CANCELLED);

    // This puts the file in the headless folder, where the bare name in headlessChoice is then
    // looked up.
    FileDialog::save(Bytes{9, 8}, "settings.dat", keep());
    await();
    FileDialog::headlessChoice = "settings.dat";
    FileDialog::open(dat, keep());
    FileDialog::Result r = await();
    EXPECT_EQ(r.status, FileDialog::OPENED);
    EXPECT_EQ(r.name, "settings.dat");
    EXPECT_EQ(r.data, (Bytes{9, 8}));

    // A choice that cannot be read is a failure with an error text, distinct from a cancel.
    FileDialog::headlessChoice = "missing.dat";
    FileDialog::open(dat, keep());
    r = await();
    EXPECT_EQ(r.status, FileDialog::FAILED);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(Files, WithoutADialogSavesGoToTheDataFolder) {
    // With no headless folder and zenity switched off, only the data folder is left to take the
    // save.
    FileDialog::headlessFolder.clear();
    FileDialog::useZenity = false;
    FileDialog::save(Bytes{1}, "screenshot.png", keep());
    FileDialog::Result r = await();
    EXPECT_EQ(r.status, FileDialog::SAVED);
    EXPECT_EQ(r.path, dir_ + "/data/screenshot.png");
    FileDialog::save(Bytes{2}, "screenshot.png", keep());
    EXPECT_EQ(await().path, dir_ + "/data/screenshot-1.png");
    // An open without a dialog takes the newest matching file there.
    FileDialog::save(Bytes{3}, "settings.dat", keep());
    await();
    // The two screenshots lie in the same folder but do not match *.dat, so the answer is
    // settings.dat with its single byte 3.
    FileDialog::open({{"DAT", "*.dat;"}}, keep());
    r = await();
    EXPECT_EQ(r.status, FileDialog::OPENED);
    EXPECT_EQ(r.data, Bytes{3});
}

// A stand-in for zenity on PATH: it records its arguments one a line and answers as told.
class FakeZenity : public Files {
  protected:
    void SetUp() override {
        // The base runs first because it sets dir_, and it also sets the headless folder, which
        // must be cleared again for requests to reach the script.
        Files::SetUp();
        FileDialog::headlessFolder.clear();
        ::mkdir((dir_ + "/bin").c_str(), 0700);
        std::string script = dir_ + "/bin/zenity";
        // ZENITY_MODE picks the outcome: ok prints ZENITY_PICK and exits 0, cancel exits 1, and
        // any other value, or none, exits 5. The quoted "$@" keeps an argument with spaces on one
        // line.
        std::string text = "#!/bin/sh\n"
                           "printf '%s\\n' \"$@\" > \"$ZENITY_ARGS\"\n"
                           "case \"$ZENITY_MODE\" in\n"
                           "  ok) printf '%s\\n' \"$ZENITY_PICK\"; exit 0;;\n"
                           "  cancel) exit 1;;\n"
                           "  *) exit 5;;\n"
                           "esac\n";
        // Mode 0700 makes the script executable, without which it could not be run from PATH.
        LocalStore::writeFileAtomic(script, Bytes(text.begin(), text.end()), nullptr, 0700);
        const char* path = std::getenv("PATH");
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        oldPath_ = path ? path : "";
        ::setenv("PATH", (dir_ + "/bin:/usr/bin:/bin").c_str(), 1);
        ::setenv("ZENITY_ARGS", (dir_ + "/args").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("ZENITY_MODE");
        ::unsetenv("ZENITY_PICK");
        ::unsetenv("ZENITY_ARGS");
        Files::TearDown();
    }
    std::string args() {
        Bytes b;
        // The script rewrites this file on each run, so it holds the arguments of the latest
        // dialog only.
        LocalStore::readFile(dir_ + "/args", b, nullptr);
        return std::string(b.begin(), b.end());
    }
    std::string oldPath_;
};

TEST_F(FakeZenity, SavesWhereTheDialogSaysWithArgumentsPassedAsTheyAre) {
    // Stops the test here if the lookup finds anything but the script, before a real dialog could
    // open.
    ASSERT_EQ(FileDialog::zenityPath(), dir_ + "/bin/zenity");
    ::setenv("ZENITY_MODE", "ok", 1);
    ::setenv("ZENITY_PICK", (dir_ + "/chosen.dat").c_str(), 1);
    // A shell expanding this name would run touch and alter the argument; passed directly, it
    // stays literal.
    FileDialog::save(Bytes{4, 5}, "odd name $(touch pwned).dat", keep());
    EXPECT_TRUE(FileDialog::pending());
    FileDialog::Result r = await();
    EXPECT_EQ(r.status, FileDialog::SAVED);
    EXPECT_EQ(r.path, dir_ + "/chosen.dat");
    Bytes back;
    EXPECT_EQ(LocalStore::readFile(r.path, back, nullptr), LocalStore::OK);
    EXPECT_EQ(back, (Bytes{4, 5}));
    // The newline at the end of the searched text proves that the argument stops right after the
    // name.
    EXPECT_NE(args().find("--filename=" + dir_ + "/data/odd name $(touch pwned).dat\n"),
              std::string::npos)
        << args();
    EXPECT_NE(::access("pwned", F_OK), 0) << "no shell ever saw the name";
}

TEST_F(FakeZenity, CancelChangesNothingAndAFailedDialogStillKeepsTheData) {
    ::setenv("ZENITY_MODE", "cancel", 1);
    FileDialog::save(Bytes{1}, "log.txt", keep());
    EXPECT_EQ(await().status, FileDialog::CANCELLED);
    EXPECT_NE(::access((dir_ + "/data/log.txt").c_str(), F_OK), 0);
    ::setenv("ZENITY_MODE", "broken", 1);
    // "broken" matches no case in the script, so it exits 5, and the save falls back to the data
    // folder. The plain log.txt is free because the cancelled save wrote nothing.
    FileDialog::save(Bytes{1}, "log.txt", keep());
    FileDialog::Result r = await();
    EXPECT_EQ(r.status, FileDialog::SAVED);
    EXPECT_EQ(r.path, dir_ + "/data/log.txt");
}

TEST_F(FakeZenity, OpensTheChosenFileThroughTheFilter) {
    std::string chosen = dir_ + "/mine.dat";
    LocalStore::writeFileAtomic(chosen, Bytes{7, 7, 7}, nullptr);
    ::setenv("ZENITY_MODE", "ok", 1);
    ::setenv("ZENITY_PICK", chosen.c_str(), 1);
    FileDialog::open({{"DAT", "*.dat;"}}, keep());
    FileDialog::Result r = await();
    EXPECT_EQ(r.status, FileDialog::OPENED);
    EXPECT_EQ(r.name, "mine.dat");
    EXPECT_EQ(r.data, (Bytes{7, 7, 7}));
    // The label and pattern are joined by " | ", and the trailing semicolon of "*.dat;" is gone.
    EXPECT_NE(args().find("--file-filter=DAT | *.dat\n"), std::string::npos) << args();
}

TEST(FileDialogFilters, MatchPatternLists) {
    // Patterns are split at semicolons and the space before *.gif is ignored. One match in any
    // filter is enough, and an empty filter list accepts every name.
    std::vector<FileDialog::Filter> f = {{"DAT", "*.dat;"}, {"Images", "*.png; *.gif"}};
    EXPECT_TRUE(FileDialog::matches(f, "settings.dat"));
    EXPECT_TRUE(FileDialog::matches(f, "anim.gif"));
    EXPECT_FALSE(FileDialog::matches(f, "log.txt"));
    EXPECT_TRUE(FileDialog::matches({}, "anything"));
}

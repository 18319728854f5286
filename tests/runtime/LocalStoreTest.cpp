/*
 * Exercises a store that keeps each value in its own file under a folder named for the store. A
 * write goes to a temporary file that is then renamed over the value, so an interrupted or refused
 * write leaves the earlier value readable. Reads tell a missing value from an unreadable one, and
 * damaged values can be copied or moved to .bad names beside the original. The fixture gives each
 * test its own data folder and clears the static crash switch before and after.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchDataDir.h"
#include "runtime/LocalStore.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Points the data folder at a fresh folder for one test and puts the environment back.
class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.emplace("store");
        dir_ = scratch_->path;
        LocalStore::crashBeforeRename = false;
    }
    void TearDown() override {
        // The switch is static, so a test that stopped early with it on would make writes in later
        // tests fail.
        LocalStore::crashBeforeRename = false;
        scratch_.reset();
    }
    std::optional<ScratchDataDir> scratch_;
    std::string dir_;
};

Bytes bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

} // namespace

TEST_F(DataFolder, WritesAndReadsValuesOneFileEach) {
    LocalStore store("vessamine");
    EXPECT_EQ(store.folder(), dir_ + "/stores/vessamine");
    Bytes out;
    // A value never written is MISSING, which callers can tell apart from one that exists but
    // cannot be read.
    EXPECT_EQ(store.read("settingsBytes", out), LocalStore::MISSING);
    ASSERT_TRUE(store.write("settingsBytes", bytes("one")));
    ASSERT_TRUE(store.write("gameStateBytes", bytes("two")));
    ASSERT_TRUE(store.write("settingsBytes", bytes("three")));
    EXPECT_EQ(store.read("settingsBytes", out), LocalStore::OK);
    EXPECT_EQ(out, bytes("three"));
    EXPECT_EQ(store.read("gameStateBytes", out), LocalStore::OK);
    EXPECT_EQ(out, bytes("two"));
    // access returns -1 when the file is absent: the value must exist here, and its temporary file
    // must be gone.
    EXPECT_NE(::access((dir_ + "/stores/vessamine/settingsBytes").c_str(), F_OK), -1);
    EXPECT_EQ(::access((dir_ + "/stores/vessamine/settingsBytes.tmp").c_str(), F_OK), -1);
    EXPECT_TRUE(store.remove("gameStateBytes"));
    EXPECT_EQ(store.read("gameStateBytes", out), LocalStore::MISSING);
}

TEST_F(DataFolder, ACrashBeforeTheRenameLeavesTheOldValue) {
    LocalStore store("vessamine");
    ASSERT_TRUE(store.write("gameStateBytes", bytes("old")));
    // Makes the write stop once the temporary file is written but before it replaces the value, so
    // write returns false.
    LocalStore::crashBeforeRename = true;
    EXPECT_FALSE(store.write("gameStateBytes", bytes("new, half done")));
    LocalStore::crashBeforeRename = false;
    Bytes out;
    EXPECT_EQ(store.read("gameStateBytes", out), LocalStore::OK);
    EXPECT_EQ(out, bytes("old"));
    // The next write goes through over the leftover temporary file.
    EXPECT_TRUE(store.write("gameStateBytes", bytes("new")));
    EXPECT_EQ(store.read("gameStateBytes", out), LocalStore::OK);
    EXPECT_EQ(out, bytes("new"));
}

TEST_F(DataFolder, RefusedWritesAndUnreadableValuesAreReported) {
    LocalStore store("vessamine");
    ASSERT_TRUE(store.write("a", bytes("kept")));
    // A folder where the temporary file must go refuses the write, even to root.
    ASSERT_EQ(::mkdir((store.pathOf("a") + ".tmp").c_str(), 0700), 0);
    std::string error;
    // The temporary file cannot be opened over a folder, so the write fails before it touches the
    // value.
    EXPECT_FALSE(store.write("a", bytes("lost"), &error));
    EXPECT_FALSE(error.empty());
    Bytes out;
    EXPECT_EQ(store.read("a", out), LocalStore::OK);
    EXPECT_EQ(out, bytes("kept"));

    // A folder in the place of the value exists but has no bytes to read, so it is UNREADABLE, not
    // MISSING.
    ASSERT_EQ(::mkdir(store.pathOf("folder").c_str(), 0700), 0);
    EXPECT_EQ(store.read("folder", out, &error), LocalStore::UNREADABLE);
    // out still held "kept" from the earlier read, so a failed read must clear it.
    EXPECT_TRUE(out.empty());

    // A key becomes a file name inside the store's folder, so an empty key, a dot name or one with
    // a slash is refused for both reading and writing.
    for (const char* bad : {"", "..", "a/b", "."}) {
        EXPECT_EQ(store.read(bad, out), LocalStore::UNREADABLE) << bad;
        EXPECT_FALSE(store.write(bad, bytes("x"))) << bad;
    }
    // A store whose folder cannot be made refuses too.
    std::filesystem::remove_all(dir_ + "/stores");
    // A plain file now sits where the stores folder has to be, so no folder can be created below
    // it.
    std::ofstream(dir_ + "/stores").put('x');
    EXPECT_FALSE(LocalStore("other").write("a", bytes("x"), &error));
}

TEST_F(DataFolder, KeepsDamagedBytesBesideTheValueWithoutOverwriting) {
    LocalStore store("vessamine");
    // The first copy takes the key plus .bad; different bytes then get -1, -2 and so on before the
    // suffix.
    EXPECT_EQ(store.keepBad("settingsBytes", bytes("one")), store.pathOf("settingsBytes.bad"));
    EXPECT_EQ(store.keepBad("settingsBytes", bytes("two")), store.pathOf("settingsBytes-1.bad"));
    Bytes out;
    EXPECT_EQ(LocalStore::readFile(store.pathOf("settingsBytes.bad"), out, nullptr),
              LocalStore::OK);
    EXPECT_EQ(out, bytes("one"));
    // Bytes already kept are not kept again, whichever copy holds them.
    EXPECT_EQ(store.keepBad("settingsBytes", bytes("two")), store.pathOf("settingsBytes-1.bad"));
    EXPECT_EQ(store.keepBad("settingsBytes", bytes("one")), store.pathOf("settingsBytes.bad"));
    // "onE" is as long as "one" and differs in one byte, so copies have to be compared by content,
    // not size.
    EXPECT_EQ(store.keepBad("settingsBytes", bytes("onE")), store.pathOf("settingsBytes-2.bad"));
    EXPECT_EQ(::access(store.pathOf("settingsBytes-3.bad").c_str(), F_OK), -1);
    // A value larger than the reader takes is unreadable, and nothing of it is read.
    ASSERT_TRUE(store.write("big", bytes("12345")));
    // The limit is inclusive: five bytes fail against 4 and pass against 5.
    EXPECT_EQ(store.read("big", out, nullptr, 4), LocalStore::UNREADABLE);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(store.read("big", out, nullptr, 5), LocalStore::OK);
    // A value that cannot be read at all moves aside under the next free name.
    ASSERT_EQ(::mkdir(store.pathOf("gameStateBytes").c_str(), 0700), 0);
    EXPECT_EQ(store.read("gameStateBytes", out), LocalStore::UNREADABLE);
    // Here the value is a folder, so its bytes cannot be copied, but renaming it still frees the
    // key.
    EXPECT_EQ(store.moveAside("gameStateBytes"), store.pathOf("gameStateBytes.bad"));
    EXPECT_EQ(store.read("gameStateBytes", out), LocalStore::MISSING);
    // Nothing is left under the key, so there is nothing to move and the returned path is empty.
    EXPECT_EQ(store.moveAside("gameStateBytes"), "");
}

TEST_F(DataFolder, HonoursTheDataFolderVariables) {
    // The order tried is VESSAMINE_DATA_DIR as it stands, then an absolute XDG_DATA_HOME with
    // /vessamine added, then .local/share/vessamine under HOME. A relative XDG_DATA_HOME is passed
    // over.
    EXPECT_EQ(LocalStore::dataFolder(), dir_);
    ::unsetenv("VESSAMINE_DATA_DIR");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may invalidate the pointer; afterwards xdg only
    // tells whether the variable was set.
    std::string oldXdg = xdg ? xdg : "";
    ::setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(LocalStore::dataFolder(), "/somewhere/data/vessamine");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(LocalStore::dataFolder(), std::string(home) + "/.local/share/vessamine");
    }
    if (xdg)
        ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ::setenv("VESSAMINE_DATA_DIR", dir_.c_str(), 1);
}

/*
 * Checks where the game keeps its data and settings, how it makes that folder, and that one
 * process at a time may hold it. The path rules run against a small map in place of the real
 * environment, so the machine's own variables cannot change the result. Creation and locking work
 * on real temporary folders. The lock test also forks, because a refusal inside one process would
 * not show that a second process is refused too.
 */
#include "engine/io/UserData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
namespace UserData = engine::UserData;

// The lookup owns its map, so it stays valid after the argument is gone. A missing name gives
// nullopt while a variable set to "" gives an empty string, and the cases below rely on that
// difference.
UserData::Environment Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(UserData, FoldersFollowOverrideThenXdgThenHome) {
    struct Case {
        const char* name;
        std::optional<fs::path> override;
        std::map<std::string, std::string> env;
        fs::path data;
        fs::path config;
    };
    // The override moves only the data folder: ConfigDir takes no override, so the first case
    // still gets its config from HOME. That override must also come back with its trailing slash,
    // since path equality counts the slash. In "empty xdg" HOME itself ends in a slash, and the
    // join must not double it.
    const Case cases[] = {
        {"override wins",
         fs::path("/srv/fizz-data/"),
         {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}},
         "/srv/fizz-data/",
         "/home/p/.config/fizz"},
        {"xdg",
         std::nullopt,
         {{"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CONFIG_HOME", "/xdg/config"}, {"HOME", "/home/p"}},
         "/xdg/data/fizz",
         "/xdg/config/fizz"},
        {"home only",
         std::nullopt,
         {{"HOME", "/home/p"}},
         "/home/p/.local/share/fizz",
         "/home/p/.config/fizz"},
        {"empty xdg",
         std::nullopt,
         {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p/"}},
         "/home/p/.local/share/fizz",
         "/home/p/.config/fizz"},
        {"relative xdg is ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "./cfg"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/fizz",
         "/home/p/.config/fizz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserData::DataDir(c.override, Env(c.env)), c.data);
        EXPECT_EQ(UserData::ConfigDir(Env(c.env)), c.config);
    }
    // A relative override is resolved against the working directory, unlike a relative XDG
    // variable, which is passed over.
    EXPECT_EQ(UserData::DataDir(fs::path("rel/dir"), Env({})), fs::current_path() / "rel" / "dir");
    EXPECT_EQ(UserData::DatabasePath("/xdg/data/fizz"), fs::path("/xdg/data/fizz/fizz.sqlite3"));
}

TEST(UserData, NoUsableVariableIsAClearError) {
    // HOME is absent, empty or relative in turn, and no XDG variable is set, so there is nothing
    // left to fall back on.
    const std::map<std::string, std::string> envs[] = {{}, {{"HOME", ""}}, {{"HOME", "relative"}}};
    for (const auto& env : envs) {
        EXPECT_THROW(UserData::DataDir(std::nullopt, Env(env)), engine::StorageException);
        EXPECT_THROW(UserData::ConfigDir(Env(env)), engine::StorageException);
    }
    // An override that is present but empty is an error even though HOME would have served.
    EXPECT_THROW(UserData::DataDir(fs::path(), Env({{"HOME", "/home/p"}})), engine::StorageException);
}

TEST(UserData, CreateFolderMakesAPrivateFolderOrNamesWhatIsInTheWay) {
    // mkdtemp writes the real name over the X's in place, so it needs a writable string, and root
    // may be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "fizz-ud-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path root = pattern;

    // Neither "a" nor "fizz" exists yet, so the parent has to be made as well.
    fs::path dir = root / "a" / "fizz";
    UserData::CreateFolder(dir);
    UserData::CreateFolder(dir);  // already there: fine
    // The mask keeps the nine permission bits and drops set-id and sticky bits, leaving 0700 to
    // compare.
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);

    // The temporary stream closes at the end of this statement, so the file is on disk before
    // CreateFolder meets it.
    std::ofstream(root / "file") << "in the way";
    try {
        UserData::CreateFolder(root / "file");
        ADD_FAILURE() << "accepted a file as a folder";
    } catch (const engine::StorageException& e) {
        EXPECT_NE(std::string(e.what()).find((root / "file").string()), std::string::npos) << e.what();
    }
    EXPECT_THROW(UserData::CreateFolder(root / "file" / "below"), engine::StorageException);
    fs::remove_all(root);
}

}  // namespace

namespace {

// A second copy of the game on the same data folder would save over the first one's progress.
TEST(UserData, OneCopyAtATimeHoldsADataFolder) {
    fizz::test::ScratchDir dir;
    auto first = UserData::FolderLock::Acquire(dir.Path());
    const std::string refusal = "Another copy of Fizz is using the data folder \"" + dir.Path().string() +
                                "\"; close it first, or give this one another folder with --data-dir";
    try {
        UserData::FolderLock::Acquire(dir.Path());
        ADD_FAILURE() << "a second lock in this process";
    } catch (const engine::StorageException& e) {
        EXPECT_EQ(e.what(), refusal);
    }
    // The child begins as a copy of this process, `first` included, and must still be refused.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            UserData::FolderLock::Acquire(dir.Path());
        } catch (const engine::StorageException&) {
            // _exit skips destructors and exit handlers, so the child neither runs the cleanup of
            // its copies nor reports test results. Code 3 means refused, 0 means it got the lock.
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "another process got the lock";
    // The child has been reaped by now, so only this holder stands between the folder and a new
    // lock.
    first.reset();
    EXPECT_NO_THROW(UserData::FolderLock::Acquire(dir.Path())) << "released with its holder";
}

}  // namespace

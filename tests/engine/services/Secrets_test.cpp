/*
 * Checks how secrets are looked up: a value from the environment first, then a file in a config
 * folder, with surrounding white space trimmed from both. Most tests pass the environment value
 * and the folder as arguments, so they don't depend on the machine they run on; one test changes
 * the real process environment and restores it. Warnings are read through a log capture, which
 * also serves to show that they don't contain the secret.
 */
#include "engine/services/Secrets.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "TempFolder.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// 21 letters and digits, the shape accepted without a warning. Tests derive malformed keys from it
// by cutting or adding characters.
const std::string kKey = "a1B2c3D4e5F6g7H8i9J0k";

class DevKey : public ::testing::Test {
protected:
    // A key file readable by its owner only, as deployment should leave it.
    fs::path WriteKeyFile(const std::string& content,
                          fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        // The temporary folder plays the part of the config folder, so the file needs the exact
        // name the loader looks for.
        auto file = temp / Secrets::kAttributionDevKeyFile;
        WriteFile(file, content);
        // Set explicitly because a new file gets its permissions from the umask of the process,
        // which could leave it readable by others and add a warning.
        fs::permissions(file, perms);
        return file;
    }
    // Every log line in one text, to show the key went nowhere.
    std::string LogText() {
        std::string all;
        for (const auto& line : log->Lines()) all += line.text + "\n";
        return all;
    }
    TempFolder temp;
    ScopedLogCapture log;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string, since the pointer from getenv may no longer be valid
    // once the variable is changed. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was unset before is unset again, not left behind as an empty one.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Keeps the pointer, not a copy, so the name must outlive this object. Literals and constants
    // do.
    const char* name_;
    // Empty when the variable wasn't set, which differs from being set to an empty text.
    std::optional<std::string> old_;
};
}  // namespace

TEST_F(DevKey, EnvironmentComesFirstThenTheFileBothTrimmed) {
    // White space on both sides, including a Windows line ending. The empty log at the end shows
    // that the shape is checked after trimming.
    WriteKeyFile("\n  zzzzzzzzzzzzzzzzzzzzz \r\n");
    EXPECT_EQ(Secrets::LoadAttributionDevKey(" " + kKey + "\n", temp.Path()), kKey);
    // Unset or blank variables fall back to the file.
    EXPECT_EQ(Secrets::LoadAttributionDevKey(std::nullopt, temp.Path()), "zzzzzzzzzzzzzzzzzzzzz");
    EXPECT_EQ(Secrets::LoadAttributionDevKey(" \t", temp.Path()), "zzzzzzzzzzzzzzzzzzzzz");
    EXPECT_TRUE(log->Lines().empty()) << LogText();
}

TEST_F(DevKey, AbsentEverywhereIsEmptyAndQuiet) {
    EXPECT_EQ(Secrets::LoadAttributionDevKey(std::nullopt, temp.Path()), "");
    // An empty folder path counts as having no file to read, and like a missing file it causes no
    // warning.
    EXPECT_EQ(Secrets::LoadAttributionDevKey(std::nullopt, fs::path{}), "");
    EXPECT_TRUE(log->Lines().empty()) << LogText();
}

TEST_F(DevKey, MalformedKeysAreReturnedWithAWarningThatHidesThem) {
    struct Case {
        std::string key;
        bool fromFile;
    };
    const Case cases[] = {
        {kKey.substr(0, 20), false},      // too short
        {kKey + "Q", false},              // too long
        {"a1B2c3D4e5-6g7H8i9J0k", true},  // not alphanumeric
        {"a1B2c3D4e5 6g7H8i9J0k", true},  // a space inside survives trimming
    };
    for (const auto& c : cases) {
        // The capture is shared by the cases, so it is cleared for the count of one to refer to
        // the current key.
        log->Clear();
        // The comma operator writes the file before loading. Cases from the file pass no
        // environment value, as that would take precedence.
        std::string loaded =
            c.fromFile ? (WriteKeyFile(c.key), Secrets::LoadAttributionDevKey(std::nullopt, temp.Path()))
                       : Secrets::LoadAttributionDevKey(c.key, temp.Path());
        EXPECT_EQ(loaded, c.key);
        ASSERT_EQ(log->Lines().size(), 1u) << c.key;
        const std::string& warning = log->Lines()[0].text;
        EXPECT_EQ(log->Lines()[0].level, LogLevel::Warning);
        // The warning must say where the key came from: the path of the file, or the name of the
        // variable.
        EXPECT_NE(warning.find(c.fromFile ? (temp / Secrets::kAttributionDevKeyFile).string()
                                          : Secrets::kAttributionDevKeyVariable),
                  std::string::npos)
            << warning;
        // The length is given to help find the mistake, such as "20 characters" for the shortened
        // key, while the first six characters must not appear.
        EXPECT_NE(warning.find(std::to_string(c.key.size()) + " characters"), std::string::npos) << warning;
        EXPECT_EQ(warning.find(c.key.substr(0, 6)), std::string::npos) << "key leaked: " << warning;
    }
}

TEST_F(DevKey, FileReadableByOthersIsUsedWithAWarning) {
    // One extra permission bit beyond the usual owner access. The key is still returned, and the
    // warning names the file so that its owner can correct it.
    auto file = WriteKeyFile(kKey, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(Secrets::LoadAttributionDevKey(std::nullopt, temp.Path()), kKey);
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_NE(log->Lines()[0].text.find(file.string()), std::string::npos);
    EXPECT_NE(log->Lines()[0].text.find("other users"), std::string::npos);
    EXPECT_EQ(LogText().find(kKey), std::string::npos);
}

TEST_F(DevKey, EmptyFileOrAFolderInItsPlaceWarnsAndGivesNothing) {
    WriteKeyFile(" \n");
    EXPECT_EQ(Secrets::LoadAttributionDevKey(std::nullopt, temp.Path()), "");
    EXPECT_TRUE(log->AnyContaining("is empty", LogLevel::Warning)) << LogText();

    // The file has to go first, because a folder of the same name can't be created beside it.
    fs::remove(temp / Secrets::kAttributionDevKeyFile);
    fs::create_directory(temp / Secrets::kAttributionDevKeyFile);
    // Otherwise the warning about the empty file would still be in the log during the next check.
    log->Clear();
    EXPECT_EQ(Secrets::LoadAttributionDevKey(std::nullopt, temp.Path()), "");
    EXPECT_TRUE(log->AnyContaining("not a regular file", LogLevel::Warning)) << LogText();
}

TEST_F(DevKey, AKeyFileLargerThanAnyKeyIsRefusedUnread) {
    const auto file = WriteKeyFile(kKey);
    // Growing the file keeps its first 21 bytes, so it still begins with a good key. The empty
    // result therefore comes from the size: 1073741824 bytes against a limit of 65536.
    fs::resize_file(file, 1ull << 30);  // sparse: a gibibyte that takes no disk
    EXPECT_EQ(Secrets::LoadAttributionDevKey(std::nullopt, temp.Path()), "");
    EXPECT_TRUE(log->AnyContaining("bytes, more than the 65536 a file of its kind may hold", LogLevel::Warning))
        << LogText();
}

TEST_F(DevKey, ProcessEnvironmentAndUserConfigFolder) {
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", temp.Path().c_str());
        // Unset for the length of the block, so a key in the environment of whoever runs the tests
        // can't win over the file.
        ScopedEnv variable(Secrets::kAttributionDevKeyVariable, nullptr);
        EXPECT_EQ(Secrets::UserConfigFolder(), temp / "fizz");
        fs::create_directory(temp / "fizz");
        WriteFile(temp / "fizz" / Secrets::kAttributionDevKeyFile, kKey);
        fs::permissions(temp / "fizz" / Secrets::kAttributionDevKeyFile, fs::perms::owner_read);
        // The overload without arguments takes the value from the process environment and the
        // folder from UserConfigFolder.
        EXPECT_EQ(Secrets::LoadAttributionDevKey(), kKey);
        {
            // Wins over the file while it is set. Leaving the inner block unsets it again.
            ScopedEnv set(Secrets::kAttributionDevKeyVariable, "b1P9c6Q8h2Y4l8V0t1F7e");
            EXPECT_EQ(Secrets::LoadAttributionDevKey(), "b1P9c6Q8h2Y4l8V0t1F7e");
        }
    }
    // Without XDG_CONFIG_HOME, or with a relative one, the folder is under the home folder.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/path"}) {
        ScopedEnv unset("XDG_CONFIG_HOME", xdg);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(Secrets::UserConfigFolder(), fs::path("/home/player/.config/fizz"));
    }
}

TEST(AttributionDevKeyShape, TwentyOneLettersAndDigits) {
    // No fixture is needed, since the check looks at nothing but the text.
    EXPECT_TRUE(Secrets::IsWellFormedAttributionDevKey(kKey));
    EXPECT_TRUE(Secrets::IsWellFormedAttributionDevKey("000000000000000000000"));
    EXPECT_FALSE(Secrets::IsWellFormedAttributionDevKey(""));
    // Dropping the first character leaves 20, one too few.
    EXPECT_FALSE(Secrets::IsWellFormedAttributionDevKey(kKey.substr(1)));
    // This and the next key have the right length of 21 but end in something else than an ASCII
    // letter or digit: a lone byte above 127, then an underscore.
    EXPECT_FALSE(Secrets::IsWellFormedAttributionDevKey("a1B2c3D4e5F6g7H8i9J0\xc3"));
    EXPECT_FALSE(Secrets::IsWellFormedAttributionDevKey("a1B2c3D4e5F6g7H8i9J0_"));
}

TEST_F(DevKey, TokensComeFromTheirOwnVariableOrFileWithoutAShapeRule) {
    auto file = temp / Secrets::kEventTrackingIOSToken.file;
    WriteFile(file, "ios-token-from-file\n");
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(Secrets::Load(Secrets::kEventTrackingIOSToken, std::nullopt, temp.Path()),
              "ios-token-from-file");
    // A single character is accepted without a warning, since the rule of 21 letters and digits
    // belongs to the attribution key.
    EXPECT_EQ(Secrets::Load(Secrets::kEventTrackingIOSToken, "x", temp.Path()), "x");
    // Each secret reads only its own file.
    EXPECT_EQ(Secrets::Load(Secrets::kEventTrackingAndroidToken, std::nullopt, temp.Path()), "");
    EXPECT_EQ(Secrets::Load(Secrets::kAttributionDevKey, std::nullopt, temp.Path()), "");
    EXPECT_TRUE(log->Lines().empty()) << LogText();

    // Other users may now read the file. The token is still returned, but the one warning names
    // the kind of secret and the path, and leaves the token out.
    fs::permissions(file, fs::perms::owner_read | fs::perms::others_read);
    EXPECT_EQ(Secrets::Load(Secrets::kEventTrackingIOSToken, std::nullopt, temp.Path()),
              "ios-token-from-file");
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_NE(log->Lines()[0].text.find("Event-tracking iOS token file " + file.string()), std::string::npos);
    EXPECT_EQ(LogText().find("ios-token-from-file"), std::string::npos);
}

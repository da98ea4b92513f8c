#include "engine/io/UserData.h"

#include <cstdlib>
#include <system_error>

namespace engine::UserData {

namespace fs = std::filesystem;

namespace {

// XDG: a relative path in these variables is invalid and must be ignored.
std::optional<fs::path> AbsoluteVariable(const Environment& env, const std::string& name) {
    auto value = env(name);
    if (!value || value->empty()) return std::nullopt;
    fs::path path(*value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

fs::path BaseDir(const Environment& env, const std::string& xdgVariable, const fs::path& homeRelative,
                 const char* what) {
    if (auto xdg = AbsoluteVariable(env, xdgVariable)) return xdg->lexically_normal() / kAppFolder;
    if (auto home = AbsoluteVariable(env, "HOME"))
        return (*home / homeRelative).lexically_normal() / kAppFolder;
    throw StorageException(std::string("Cannot locate the user ") + what + " folder: neither " + xdgVariable +
                           " nor HOME is set to an absolute path");
}

}  // namespace

Environment ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

fs::path DataDir(const std::optional<fs::path>& dataDirOverride, const Environment& env) {
    if (dataDirOverride) {
        if (dataDirOverride->empty())
            throw StorageException("The data folder given with --data-dir is empty");
        std::error_code ec;
        fs::path full = fs::absolute(*dataDirOverride, ec);
        if (ec)
            throw StorageException("Cannot use the data folder \"" + dataDirOverride->string() +
                                   "\": " + ec.message());
        return full.lexically_normal();
    }
    return BaseDir(env, "XDG_DATA_HOME", fs::path(".local") / "share", "data");
}

fs::path ConfigDir(const Environment& env) {
    return BaseDir(env, "XDG_CONFIG_HOME", ".config", "configuration");
}

fs::path DatabasePath(const fs::path& dataDir) {
    return dataDir / kDatabaseFile;
}

void CreateFolder(const fs::path& dir) {
    std::error_code ec;
    bool created = fs::create_directories(dir, ec);
    if (ec) throw StorageException("Cannot create the folder \"" + dir.string() + "\": " + ec.message());
    if (!fs::is_directory(dir, ec))
        throw StorageException("Cannot use the folder \"" + dir.string() + "\": it is not a folder");
    if (created) {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec)
            throw StorageException("Cannot make the folder \"" + dir.string() +
                                   "\" private: " + ec.message());
    }
}

}  // namespace engine::UserData

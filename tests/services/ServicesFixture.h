#pragma once
// A run of the services in a sandbox: a runtime reading content of its own, configuration and
// data folders of its own, the deployment secrets unset and put back afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"
#include "engine/services/Secrets.h"
#include "engine/services/TempFolder.h"
#include "services/ServiceTypes.h"
#include "support/Modules.h"

namespace fizz::test {

// Sets (or with null unsets) an environment variable and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void Set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ServicesSandbox : public ::testing::Test {
protected:
    ServicesSandbox() {
        RegisterServiceTypes();
        std::filesystem::create_directories(ContentRoot() / "resources");
        std::filesystem::create_directories(ConfigHome() / "fizz");
        engine::Application::SetIdentifier("com.tovani.fizz.test");
    }

    std::filesystem::path ContentRoot() const { return temp / "content"; }
    std::filesystem::path ConfigHome() const { return temp / "config"; }
    std::filesystem::path DataDir() const { return temp / "data"; }

    // content/resources/Settings.json with the given fields.
    void WriteSettings(const nlohmann::json& fields) {
        WriteFile(ContentRoot() / "resources" / "Settings.json",
                  nlohmann::json{{"type", "Settings"}, {"fields", fields}}.dump(2));
    }
    // A deployment secret as a private file in the user configuration folder.
    void WriteSecretFile(const engine::Secrets::Secret& secret, const std::string& value) {
        auto file = ConfigHome() / "fizz" / secret.file;
        WriteFile(file, value + "\n");
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    }
    std::string LogText() {
        std::string all;
        for (const auto& line : log_->Lines()) all += line.text + "\n";
        return all;
    }

    TempFolder temp;
    ScopedEnv configHome{"XDG_CONFIG_HOME", (temp / "config").c_str()};
    ScopedEnv devKey{engine::Secrets::kAttributionDevKeyVariable, nullptr};
    ScopedEnv androidToken{engine::Secrets::kEventTrackingAndroidToken.variable, nullptr};
    ScopedEnv iosToken{engine::Secrets::kEventTrackingIOSToken.variable, nullptr};
    engine::ScopedLogCapture log_;
    HeadlessRuntime runtime{temp / "content"};
};

}  // namespace fizz::test

/*
 * Gives a test its own folder on disk for as long as a ScratchDir object lives.
 */
#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fizz::test {

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir() {
        // Shared by the whole process, so two folders alive together differ: process 42 gets
        // fizz-test-42-0, then fizz-test-42-1.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("fizz-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A reused process id could otherwise bring in files from an earlier run.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        // The error_code overloads report failure without throwing, which would end the program
        // from a destructor.
        std::error_code ec;
        // A test may have made the folder read-only, which would block the removal.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder twice.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes a file below the folder, making its folders.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the path is returned.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace fizz::test

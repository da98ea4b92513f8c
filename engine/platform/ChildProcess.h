#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A program the game runs beside itself (an authoring tool), watched without waiting: the frame
// loop asks each frame whether it has ended. Its output (standard output and error together) is
// kept, up to kMaxOutput bytes. A process still running when its handle goes is killed.
class ChildProcess {
public:
    static constexpr std::size_t kMaxOutput = 64 * 1024;

    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `argv` (argv[0] looked up on PATH when it has no '/') in `folder`; nullptr with the
    // reason in `error` when it cannot start (no such program, no processes left).
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                               const std::filesystem::path& folder, std::string& error);
    // Whether the program has ended; reads what it wrote so far. Never waits.
    bool Poll();
    // Once ended: its exit status, or -1 when a signal ended it.
    int ExitStatus() const { return status_; }
    const std::string& Output() const { return output_; }
    // Real time since it started.
    std::chrono::steady_clock::duration Running() const { return std::chrono::steady_clock::now() - started_; }
    // Ends it now (SIGKILL to this process only) and collects it.
    void Kill();

private:
    ChildProcess(int pid, int out) : pid_(pid), out_(out) {}
    void Drain();

    int pid_;
    int out_;
    bool ended_ = false;
    int status_ = -1;
    std::string output_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace engine

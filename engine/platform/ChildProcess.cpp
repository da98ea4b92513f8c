/*
 * Spawns a program with its output tied to a non-blocking pipe and gathers that output without
 * holding up the caller. Start hands the pid and the pipe's read end to the handle; Poll empties
 * the pipe and reaps the child once it has ended, while Kill ends and reaps it by force. Both set
 * ended_, after which the pid is no longer used, since the system may give it to another process.
 * Under Emscripten, Start only reports an error.
 */
#include "engine/platform/ChildProcess.h"

#if !defined(__EMSCRIPTEN__)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine {

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const std::filesystem::path& folder, std::string& error) {
    if (argv.empty()) {
        error = "no program to run";
        return nullptr;
    }
    int pipe[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copies that dup2 makes on 1
    // and 2 lack the flag and stay open.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe (") + std::strerror(errno) + ")";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value here, so errno is not consulted.
    const int failed = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (failed != 0) {
        ::close(pipe[0]);
        error = "cannot run " + argv[0] + " (" + std::strerror(failed) + ")";
        return nullptr;
    }
    ::fcntl(pipe[0], F_SETFL, ::fcntl(pipe[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, pipe[0]));
}

ChildProcess::~ChildProcess() {
    if (!ended_) Kill();
    ::close(out_);
}

void ChildProcess::Drain() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return;
        // Output past the limit is read and dropped, because a full pipe would block the child's
        // next write. With 65,000 bytes kept, room is 536, and a read of 4,096 appends only those.
        const std::size_t room = kMaxOutput > output_.size() ? kMaxOutput - output_.size() : 0;
        output_.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    }
}

bool ChildProcess::Poll() {
    if (ended_) return true;
    Drain();
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done != pid_) return false;
    Drain();  // what it wrote just before ending
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

void ChildProcess::Kill() {
    if (ended_) return;
    ::kill(pid_, SIGKILL);
    // This wait blocks, but not for long after SIGKILL, and it keeps the child from staying a
    // zombie.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    status_ = -1;
}

}  // namespace engine

#else

namespace engine {

// A browser page runs no programs.
std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>&, const std::filesystem::path&,
                                                  std::string& error) {
    error = "this platform runs no other programs";
    return nullptr;
}
ChildProcess::~ChildProcess() = default;
bool ChildProcess::Poll() {
    return true;
}
void ChildProcess::Kill() {}
void ChildProcess::Drain() {}

}  // namespace engine

#endif

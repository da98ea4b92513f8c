#pragma once
// The process's stop request: SIGINT and SIGTERM set it, and every long wait or loop (a frame's
// physics steps, rendering sound for a file, a replay's frames) looks at it and ends early, so
// that the run stops within a second and saves what it saves on quit.
namespace engine::StopSignal {

// Installs the handlers, without restarting interrupted calls: a blocking call returns at once.
void Install();
bool Requested();
// As a signal would (the window closing, tests); Clear starts afresh.
void Request();
void Clear();

}  // namespace engine::StopSignal

#pragma once

namespace engine {

// This program's process id.
long CurrentProcessId();

// Whether a process with this id runs now (also one of another user). Ids that are not
// positive name no single process and read as not alive.
bool IsProcessAlive(long pid);

}  // namespace engine

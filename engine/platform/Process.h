#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// This program's process id.
long CurrentProcessId();

// Whether a process with this id runs now (also one of another user). Ids that are not
// positive name no single process and read as not alive.
bool IsProcessAlive(long pid);

// Starts `program` (searched on PATH unless it holds a '/') with `arguments` handed over
// as they are, one argument each: no shell reads them. The program is left running on its
// own and never waited for, nor left behind as a zombie. Fails when the program is not
// found or cannot be started.
Status StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace engine

/*
 * Picks the work runner at compile time: one that refuses jobs where threads are missing, a worker
 * thread elsewhere.
 */
#include "engine/platform/WorkRunner.h"

#include "engine/platform/ThreadWorkRunner.h"

namespace engine {

std::unique_ptr<WorkRunner> MakePlatformWorkRunner() {
#if defined(RAILBOOK_NO_THREADS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
  return std::make_unique<InlineWorkRunner>();
#else
  return std::make_unique<ThreadWorkRunner>();
#endif
}

}  // namespace engine

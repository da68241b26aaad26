#pragma once

// The coroutine support types under their standard names. libc++ 13 (the browser
// build's) still has them only in <experimental/coroutine>, which its clang accepts in
// C++20 mode.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

// std::coroutine_handle and friends from <coroutine>, or from <experimental/coroutine> where
// the C++ library has only that (the browser build's), under the standard names.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

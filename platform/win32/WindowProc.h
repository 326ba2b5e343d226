#pragma once

#include "UniqueHandle.h"

#include <exception>

namespace vcl::win32 {

// Where a window procedure leaves an exception for the message loop, which
// raises it again in our own frames: it must never unwind through the
// system's (on 32-bit Windows it cannot).
std::exception_ptr& PendingException() noexcept;

// Every window procedure of ours runs its handler through this.
template <class Handler>
LRESULT Guarded(Handler&& handler) noexcept {
    try {
        return handler();
    } catch (...) {
        PendingException() = std::current_exception();
        return 0;
    }
}

}  // namespace vcl::win32

#pragma once

#include <exception>
#include <utility>

// Every handler of the program's own is called through RunGuarded: an error that it raises ends
// the handler there and goes to the standard exception display (the silent Abort goes nowhere),
// and the program goes on. No exception ever unwinds through Qt's event dispatch, which Qt does
// not support.

// Shows a caught error with the application's standard exception display (Application.cpp).
void ShowHandlerError(std::exception_ptr error) noexcept;

template <class Handler> void RunGuarded(Handler&& handler) noexcept {
    std::exception_ptr error;
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        error = std::current_exception();
    }
    // Shown once the handler has been left: the display runs a nested message loop.
    if (error)
        ShowHandlerError(error);
}

// The handler as a slot or callback for Qt (connect, QTimer::singleShot), run under the guard.
// Whatever arguments Qt passes are dropped; the handler takes none.
template <class Handler> auto Guarded(Handler handler) {
    return [handler = std::move(handler)]() mutable noexcept { RunGuarded(handler); };
}

#pragma once

#include <exception>
#include <utility>

namespace controls {

/// Tells the user that a handler could not finish (a database write failed on a full disk, say).
/// A change that runs in one transaction has been put back whole by it; a handler that makes
/// several changes one after another may have made the first of them.
void reportFailure(const std::exception& e);

/// Wraps a window's handler for connect(): a failure inside it is reported in a message and never
/// unwinds through Qt's own code, which is not built to pass exceptions on.
template <class Obj, class... Args>
auto guarded(Obj* obj, void (Obj::*handler)(Args...)) {
    return [obj, handler](Args... args) {
        try {
            (obj->*handler)(args...);
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    };
}

template <class F, class... Args>
auto guardedCall(F handler, void (F::*)(Args...) const) {
    return [handler](Args... args) {
        try {
            handler(args...);
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    };
}

/// The same for a handler written in place (a lambda); it takes what the lambda takes.
template <class F>
auto guarded(F handler) {
    return guardedCall(std::move(handler), &F::operator());
}

}  // namespace controls

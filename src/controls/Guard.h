#pragma once

#include <exception>
#include <type_traits>

namespace controls {

/// Tells the user that a handler could not finish (a database write failed on a full disk, say).
/// The handler's transaction has already put the data back.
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

/// The same for a handler written in place. A handler that takes fewer values than the signal
/// gives (a button's clicked(bool) for a handler without any) is called without them.
template <class F>
auto guarded(F handler) {
    return [handler](auto&&... args) {
        try {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                handler(args...);
            else
                handler();
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    };
}

}  // namespace controls

#include "session/EndAtOnce.h"

#include <QCoreApplication>

namespace session {
namespace {

// QCoreApplication::quit() would not do: it asks every visible window to close first.
std::function<void()> action = [] { QCoreApplication::exit(0); };

}  // namespace

void endAtOnce() {
    action();
}

EndAtOnceHook::EndAtOnceHook(std::function<void()> a) : previous_(std::move(action)) {
    action = std::move(a);
}
EndAtOnceHook::~EndAtOnceHook() {
    action = std::move(previous_);
}

}  // namespace session

#pragma once

namespace store {

/// A SQLite VFS for tests that wraps the normal one and makes the Nth write, sync or read fail,
/// as a full disk or a failing device would. It is installed as the default VFS, so every
/// connection opened afterwards goes through it; with no failure armed it passes everything on.
/// It lives here because only the store touches SQLite; the program itself never installs it.
class FaultVfs {
  public:
    enum class Op { Write, Sync, Read };

    /// Registers the VFS (once per process) and disarms it.
    static void install();
    /// Counts from zero again and makes operation number n (1-based) of the kind fail, and every
    /// later one of that kind too (a full disk stays full). n = 0 disarms.
    static void failFrom(Op op, int n);
    static void disarm() { failFrom(Op::Write, 0); }
    /// Operations of the kind seen since the last failFrom.
    static int count(Op op);
    /// Whether an armed failure has fired.
    static bool fired();
};

}  // namespace store

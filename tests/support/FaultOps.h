#pragma once

// The kinds of operation the fault sweeps make fail, by name, so a sweep's cases read
// ".../Write", ".../Sync" and ".../Read".

#include <ostream>

#include "store/FaultVfs.h"

namespace store {

// GoogleTest finds this by the namespace of FaultVfs; it names the parameter in the test's name
// (through ::testing::PrintToStringParamName) and in failure messages.
inline void PrintTo(FaultVfs::Op op, std::ostream* os) {
    switch (op) {
        case FaultVfs::Op::Write:
            *os << "Write";
            return;
        case FaultVfs::Op::Sync:
            *os << "Sync";
            return;
        case FaultVfs::Op::Read:
            *os << "Read";
            return;
    }
    *os << "Op" << static_cast<int>(op);
}

}  // namespace store

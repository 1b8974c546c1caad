#pragma once

#include <cstdint>

namespace store {
class Database;
}

namespace undo {

/// Where an import starts: the highest address ID before it.
std::int64_t importStart(store::Database& db);
/// Records the addresses an import added since start as one step on the undo list, inside the
/// import's transaction; taking it back moves them to the trash. An import that added nothing
/// records nothing.
void recordImport(store::Database& db, std::int64_t start);

}  // namespace undo

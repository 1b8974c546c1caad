#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>

#include "record/AddressRecord.h"
#include "record/DetailRecord.h"
#include "tree/FolderRewrite.h"

namespace store {
class Database;
}

namespace record {

/// Everything one "登録" writes, read from the editor before anything is written.
struct Registration {
    /// The address to update; none for a new address.
    std::optional<std::int64_t> editedId;
    /// name, address and reading as typed; the folder set is made from the slots.
    AddressFields fields;
    FolderSlots slots;
    DetailLink detailLink;
    /// The detail boxes as typed; empty ones get the blank marker when any box holds text.
    DetailFields detail;
    /// The folders without subfolders of the editor's tree, which become the folder list when
    /// the rename log holds edits.
    QStringList leafPaths;
};

/// What a register wrote, for the windows to show.
struct Registered {
    std::int64_t id = 0;
    tree::CarriedEdits folders;
};

/// Writes the whole register in one transaction: the folder list rows the slots need, the address
/// row (a new one, or the edited one), its detail record, and the folder edits of the rename log
/// carried into every address with the folder list and the node mirror renewed. Any failure rolls
/// all of it back and throws (store::IdsExhausted when no ID is left for a new row). A slot that
/// holds "/" gives nullopt and writes nothing; callers check that first.
std::optional<Registered> registerAddress(store::Database& db, const Registration& r);

}  // namespace record

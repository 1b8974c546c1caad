#pragma once

#include <Qt>

namespace models {

/// The role under which a table's model gives a row's ID (the address's, the roster row's): code
/// reads a row's ID here, never from the texts the row shows.
inline constexpr int IdRole = Qt::UserRole + 1;

/// The role under which the folder tree's model gives a node's key ("r0", "r0r1", ...), the name
/// the node mirror stores it under.
inline constexpr int KeyRole = Qt::UserRole + 2;

}  // namespace models

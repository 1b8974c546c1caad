#pragma once

#include <QString>
#include <QStringList>

namespace tree {

// A folder path is the folder texts from the first level down, joined by "\". A folder set is
// the paths of one address, each followed by "/"; the blank marker " " means no folder.

/// The components of a path: A\B gives A and B; the empty text one empty component.
QStringList splitFolderPath(const QString& path);

/// The paths of a folder set in their order. A last path without its closing "/" still counts.
QStringList folderSetPaths(const QString& folderSet);
/// The paths of a folder set that name a folder, in their order: an empty or blank path, which
/// only a damaged set holds, is left out.
QStringList namedFolderPaths(const QString& folderSet);
/// The folder set of these paths, each followed by "/"; the empty text for none.
QString folderSetOf(const QStringList& paths);

/// Whether an address with this folder set belongs to the folder path: the set begins with
/// path + "/" or contains "/" + path + "/". The comparison is exact.
bool inFolderSet(const QString& folderSet, const QString& path);

}  // namespace tree

/*
 * Splits folder paths into levels and folder sets into paths, and tests membership in a set.
 */
#include "tree/FolderPath.h"

#include "store/Blank.h"

namespace tree {

QStringList splitFolderPath(const QString& path) {
    return path.split(u'\\', Qt::KeepEmptyParts);
}

QStringList folderSetPaths(const QString& folderSet) {
    if (folderSet == store::kBlank) return {};
    QStringList paths = folderSet.split(u'/', Qt::KeepEmptyParts);
    if (!paths.isEmpty() && paths.last().isEmpty()) paths.removeLast();
    return paths;
}

bool inFolderSet(const QString& folderSet, const QString& path) {
    // The slashes force whole-path matches: "a" is in "a/" and "c/a/", but not in "ab/".
    return folderSet.startsWith(path + u'/') || folderSet.contains(u'/' + path + u'/');
}

}  // namespace tree

/*
 * Converts folder paths and folder sets between their text forms and lists of their parts.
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
    // A/B/ splits into A, B and an empty part after the closing slash; the empty text leaves no
    // path.
    if (!paths.isEmpty() && paths.last().isEmpty()) paths.removeLast();
    return paths;
}

QStringList namedFolderPaths(const QString& folderSet) {
    QStringList paths = folderSetPaths(folderSet);
    paths.removeIf([](const QString& path) { return path.trimmed().isEmpty(); });
    return paths;
}

QString folderSetOf(const QStringList& paths) {
    QString set;
    for (const QString& path : paths) set += path + u'/';
    return set;
}

bool inFolderSet(const QString& folderSet, const QString& path) {
    // The slashes on both sides keep A from matching AB/ or BA/.
    return folderSet.startsWith(path + u'/') || folderSet.contains(u'/' + path + u'/');
}

}  // namespace tree

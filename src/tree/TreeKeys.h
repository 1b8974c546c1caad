#pragma once

#include <QString>

namespace tree {

// The keys and texts of the nodes every folder tree has. Folders hang below the root; the main
// window's tree adds the special nodes after it, at the top level.

inline const QString kRootKey = QStringLiteral("r0");
inline const QString kRootText = QStringLiteral("ルート");
inline const QString kUngroupedKey = QStringLiteral("rr0");
inline const QString kUngroupedText = QStringLiteral("未グループリスト");
inline const QString kDuplicatesKey = QStringLiteral("rrr0");
inline const QString kDuplicatesText = QStringLiteral("重複チェック");
inline const QString kTrashKey = QStringLiteral("rrrr0");
inline const QString kTrashText = QStringLiteral("ゴミ箱");

}  // namespace tree

#pragma once

#include <QString>
#include <functional>

#include "book/Addresses.h"
#include "store/Value.h"

namespace store {
class Cursor;
class Database;
}  // namespace store

namespace recipients {

/// The filter texts with a meaning of their own.
inline const QString kUngroupedFilter = QStringLiteral("未グループ");
inline const QString kDuplicateFilter = QStringLiteral("重複チェック");
inline const QString kTrashFilter = QStringLiteral("ゴミ箱");

/// The filter text for a click on a tree node. The special nodes are known by their text, so a
/// folder named like one of them acts like it.
QString filterTextOfNode(const QString& nodeText, const QString& folderPath);

/// The address list's statement for the filter box text and the search box text (book/Addresses.h
/// has them). Each row holds the ID, the name, the address, the reading and the folder set.
book::Statement listStatement(const QString& filter, const QString& search);

/// Runs listStatement and hands each row to fn.
void forEachListRow(store::Database& db, const QString& filter, const QString& search,
                    const std::function<void(const store::Cursor&)>& fn);

/// Runs listStatement.
store::Rows listRows(store::Database& db, const QString& filter, const QString& search);

}  // namespace recipients

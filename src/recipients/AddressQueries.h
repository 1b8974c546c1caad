#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "store/Value.h"

namespace store {
class Cursor;
class Database;
}  // namespace store

namespace recipients {

/// The filter texts with a meaning of their own.
inline const QString kUngroupedFilter = QStringLiteral("未グループ");
inline const QString kDuplicateFilter = QStringLiteral("重複チェック");

/// The filter text for a click on a tree node. The special nodes are known by their text, so a
/// folder named like one of them acts like it.
QString filterTextOfNode(const QString& nodeText, const QString& folderPath);

/// A statement with its bound values.
struct Statement {
    QString sql;
    store::Params params;
};

/// The address list's statement for the filter box text and the search box text. Each row holds
/// ID, 名前, アドレス, ふりがな, キー.
Statement listStatement(const QString& filter, const QString& search);

/// The IDs of the addresses in the selection, ascending, each once; the list leaves them out.
std::vector<std::int64_t> selectedAddressIds(store::Database& db);

/// Runs listStatement and hands each row to fn.
void forEachListRow(store::Database& db, const QString& filter, const QString& search,
                    const std::function<void(const store::Cursor&)>& fn);

/// Runs listStatement.
store::Rows listRows(store::Database& db, const QString& filter, const QString& search);

}  // namespace recipients

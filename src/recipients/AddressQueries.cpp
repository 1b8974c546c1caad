#include "recipients/AddressQueries.h"

#include "store/Database.h"
#include "store/Like.h"
#include "tree/TreeKeys.h"

namespace recipients {
namespace {

// Every address that has no selection row, each once. The ID at the end only makes the order of
// otherwise equal rows stable.
const QString kListBase = QStringLiteral(
    "SELECT メール.ID, メール.名前, メール.アドレス, メール.ふりがな, メール.キー FROM メール "
    "LEFT JOIN クローン ON メール.ID = クローン.ID2 WHERE クローン.ID2 IS NULL");
const QString kListOrder = QStringLiteral(" ORDER BY メール.ふりがな, メール.名前, メール.アドレス, メール.ID");
const QString kSearchCondition = QStringLiteral(
    " AND (メール.名前 LIKE ? ESCAPE '\\' OR メール.アドレス LIKE ? ESCAPE '\\' OR メール.ふりがな LIKE ? ESCAPE "
    "'\\')");
const QString kUngroupedCondition = QStringLiteral(" AND メール.キー LIKE '% %'");
const QString kFolderCondition =
    QStringLiteral(" AND (メール.キー LIKE ? ESCAPE '\\' OR メール.キー LIKE ? ESCAPE '\\')");

// Every address whose e-mail address occurs more than once, selected or not.
const QString kDuplicates = QStringLiteral(
    "SELECT メール.ID, メール.名前, メール.アドレス, メール.ふりがな, メール.キー FROM メール "
    "WHERE メール.アドレス IN (SELECT アドレス FROM メール AS Tmp GROUP BY アドレス HAVING Count(*)>1) "
    "ORDER BY メール.アドレス, メール.ID ;");

}  // namespace

QString filterTextOfNode(const QString& nodeText, const QString& folderPath) {
    if (nodeText == tree::kRootText) return {};
    if (nodeText == tree::kUngroupedText) return kUngroupedFilter;
    if (nodeText == tree::kDuplicatesText) return kDuplicateFilter;
    return folderPath;
}

Statement listStatement(const QString& filter, const QString& search) {
    if (filter == kDuplicateFilter) return {kDuplicates, {}};
    if (!search.isEmpty()) {
        const QString pattern = store::likeContains(search);
        return {kListBase + kSearchCondition + kListOrder, {pattern, pattern, pattern}};
    }
    if (filter.isEmpty()) return {kListBase + kListOrder, {}};
    if (filter == kUngroupedFilter) return {kListBase + kUngroupedCondition + kListOrder, {}};
    return {kListBase + kFolderCondition + kListOrder,
            {store::likeBegins(filter + u'/'), store::likeContains(u'/' + filter + u'/')}};
}

std::vector<std::int64_t> selectedAddressIds(store::Database& db) {
    std::vector<std::int64_t> ids;
    db.forEach(QStringLiteral("SELECT DISTINCT ID2 FROM クローン WHERE ID2 IS NOT NULL ORDER BY ID2"), {},
               [&ids](const store::Cursor& c) { ids.push_back(c.value(0).toInt()); });
    return ids;
}

void forEachListRow(store::Database& db, const QString& filter, const QString& search,
                    const std::function<void(const store::Cursor&)>& fn) {
    const Statement s = listStatement(filter, search);
    db.forEach(s.sql, s.params, fn);
}

store::Rows listRows(store::Database& db, const QString& filter, const QString& search) {
    const Statement s = listStatement(filter, search);
    return db.query(s.sql, s.params);
}

}  // namespace recipients

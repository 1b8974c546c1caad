#include "carddav/LocalState.h"

#include <QCryptographicHash>
#include <QSet>

#include "store/Blank.h"
#include "store/Database.h"
#include "store/Transaction.h"

namespace carddav {
namespace {

const QString kAddresses = QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー FROM メール");
const QString kItems = QStringLiteral("SELECT ID, href, ETag, UID, 内容 FROM 同期アドレス");
const QString kRowOf = QStringLiteral("SELECT 名前, アドレス, ふりがな, キー FROM メール WHERE ID = ?");
const QString kUpdate = QStringLiteral("UPDATE メール SET 名前 = ?, アドレス = ?, ふりがな = ?, キー = ? WHERE ID = ?");
const QString kInsert = QStringLiteral("INSERT INTO メール (名前,アドレス,ふりがな,キー) VALUES(?,?,?,?)");
const QString kDelete = QStringLiteral("DELETE FROM メール WHERE ID = ?");
const QString kDeleteSelection = QStringLiteral("DELETE FROM クローン WHERE ID2 = ?");
const QString kSaveItem =
    QStringLiteral("INSERT OR REPLACE INTO 同期アドレス (ID,href,ETag,UID,内容) VALUES(?,?,?,?,?)");
const QString kForgetItem = QStringLiteral("DELETE FROM 同期アドレス WHERE ID = ?");
const QString kForgetHref = QStringLiteral("DELETE FROM 同期アドレス WHERE href = ?");
const QString kFindFolder = QStringLiteral("SELECT ID FROM コード WHERE 区分 = 'メール' AND キー = ?");
const QString kAddFolder = QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')");
const QString kGetValue = QStringLiteral("SELECT 値 FROM 同期情報 WHERE コード = ?");
const QString kSetValue = QStringLiteral("INSERT OR REPLACE INTO 同期情報 (コード,値) VALUES(?,?)");

AddressData dataOf(const store::Row& row, int first) {
    return {store::fieldText(row[first]), store::fieldText(row[first + 1]), store::fieldText(row[first + 2]),
            store::fieldText(row[first + 3])};
}

std::optional<AddressData> currentRow(store::Database& db, std::int64_t id) {
    const store::Row row = db.queryFirst(kRowOf, {id});
    if (row.empty()) return std::nullopt;
    return dataOf(row, 0);
}

store::Params paramsOf(const AddressData& d) {
    return {store::orBlank(d.name), store::orBlank(d.address), store::orBlank(d.reading), store::orBlank(d.folderSet)};
}

void saveItem(store::Database& db, const SyncedItem& item) {
    db.execute(kForgetHref, {item.href});  // an href moves to another address (a copy restored)
    db.execute(kSaveItem, {item.id, item.href, item.etag, item.uid, item.digest});
}

// A folder that came from the server is listed like one the editor or the import adds, so the
// folder tree shows it.
void listFolders(store::Database& db, const QString& folderSet) {
    for (const QString& path : folderSet.split(u'/', Qt::SkipEmptyParts))
        if (db.queryFirst(kFindFolder, {path}).empty()) db.execute(kAddFolder, {path});
}

// Applies one change; false when the user changed the address while the round ran.
bool applyOne(store::Database& db, const LocalChange& c) {
    using Kind = LocalChange::Kind;
    switch (c.kind) {
        case Kind::Record:
            break;
        case Kind::Update:
        case Kind::Remove:
            if (currentRow(db, c.id) != c.expected) return false;
            if (c.kind == Kind::Update) {
                store::Params p = paramsOf(c.data);
                p.push_back(c.id);
                db.execute(kUpdate, p);
                listFolders(db, c.data.folderSet);
            } else {
                db.execute(kDelete, {c.id});
                db.execute(kDeleteSelection, {c.id});
            }
            break;
        case Kind::Insert: {
            db.execute(kInsert, paramsOf(c.data));
            const std::int64_t id = db.lastInsertId();
            listFolders(db, c.data.folderSet);
            if (c.item) {
                SyncedItem item = *c.item;
                item.id = id;
                saveItem(db, item);
            }
            return true;
        }
    }
    if (c.item)
        saveItem(db, *c.item);
    else
        db.execute(kForgetItem, {c.id});
    return true;
}

}  // namespace

QString digestOf(const AddressData& d) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each text with its length first, so no two different addresses join to the same bytes.
    for (const QString* t : {&d.name, &d.address, &d.reading, &d.folderSet}) {
        const QByteArray bytes = t->toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toBase64());
}

LocalSnapshot readSnapshot(store::Database& db) {
    LocalSnapshot s;
    db.forEach(kAddresses, {}, [&](const store::Cursor& c) {
        s.addresses.insert(c.value(0).toInt(), {store::fieldText(c.value(1)), store::fieldText(c.value(2)),
                                                store::fieldText(c.value(3)), store::fieldText(c.value(4))});
    });
    for (const store::Row& r : db.query(kItems))
        s.items << SyncedItem{r[0].toInt(), r[1].toText(), r[2].toText(), r[3].toText(), r[4].toText()};
    s.book = syncValue(db, QStringLiteral("帳"));
    s.token = syncValue(db, QStringLiteral("トークン"));
    s.device = syncValue(db, QStringLiteral("端末"));
    return s;
}

ApplyResult applyChanges(store::Database& db, const QList<LocalChange>& changes, const QString& book,
                         const QString& token) {
    ApplyResult result;
    store::Transaction tx(db);
    for (const LocalChange& c : changes)
        if (!applyOne(db, c)) ++result.skipped;
    setSyncValue(db, QStringLiteral("帳"), book);
    // A change left for the next sync must still be reported by the server then, so the token
    // moves on only when every change was applied.
    if (result.skipped == 0) setSyncValue(db, QStringLiteral("トークン"), token);
    tx.commit();
    return result;
}

void saveAccount(store::Database& db, const QString& url, const QString& user) {
    store::Transaction tx(db);
    if (syncValue(db, QStringLiteral("URL")) != url || syncValue(db, QStringLiteral("ユーザー")) != user) {
        db.execute(QStringLiteral("DELETE FROM 同期アドレス"));
        setSyncValue(db, QStringLiteral("帳"), QString());
        setSyncValue(db, QStringLiteral("トークン"), QString());
    }
    setSyncValue(db, QStringLiteral("URL"), url);
    setSyncValue(db, QStringLiteral("ユーザー"), user);
    tx.commit();
}

QString syncValue(store::Database& db, const QString& code) {
    const store::Row row = db.queryFirst(kGetValue, {code});
    return row.empty() ? QString() : row[0].toText();
}

void setSyncValue(store::Database& db, const QString& code, const QString& value) {
    db.execute(kSetValue, {code, value});
}

}  // namespace carddav

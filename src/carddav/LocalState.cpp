#include "carddav/LocalState.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QUrl>

#include "book/Addresses.h"
#include "book/DetailRecords.h"
#include "book/Folders.h"
#include "book/Selection.h"
#include "book/SyncState.h"
#include "book/Trash.h"
#include "carddav/AddressCard.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "store/Transaction.h"

namespace carddav {
namespace {

AddressData dataOf(const store::Row& row, int first) {
    return {store::fieldText(row[first]), store::fieldText(row[first + 1]), store::fieldText(row[first + 2]),
            store::fieldText(row[first + 3])};
}

std::optional<AddressData> currentRow(store::Database& db, std::int64_t id) {
    const store::Row row = book::addressTexts(db, id);
    if (row.empty()) return std::nullopt;
    return dataOf(row, 0);
}

book::AddressFields fieldsOf(const AddressData& d) {
    return {d.name, d.address, d.reading, d.folderSet};
}

// A folder that came from the server is listed like one the editor or the import adds, so the
// folder tree shows it.
void listFolders(store::Database& db, const QString& folderSet) {
    for (const QString& path : folderSet.split(u'/', Qt::SkipEmptyParts)) book::listFolder(db, path);
}

// Applies one change; false when the user changed the address while the round ran.
bool applyOne(store::Database& db, const LocalChange& c) {
    using Kind = LocalChange::Kind;
    switch (c.kind) {
        case Kind::Record:
            break;
        case Kind::Pending:
            if (c.item) book::notePendingSend(db, c.id, c.item->digest);
            return true;
        case Kind::Update:
        case Kind::Remove:
            if (currentRow(db, c.id) != c.expected) return false;
            if (c.kind == Kind::Update) {
                book::updateAddress(db, c.id, fieldsOf(c.data));
                listFolders(db, c.data.folderSet);
            } else {
                // What the server deleted goes to the trash, from where the user can bring it back.
                book::trashAddress(db, c.id, QDateTime::currentDateTimeUtc());
            }
            break;
        case Kind::Insert: {
            const std::int64_t id = book::insertAddress(db, fieldsOf(c.data));
            listFolders(db, c.data.folderSet);
            if (c.item) {
                SyncedItem item = *c.item;
                item.id = id;
                book::saveSyncedItem(db, item);
            }
            return true;
        }
    }
    if (c.item)
        book::saveSyncedItem(db, *c.item);
    else
        book::forgetSyncedItem(db, c.id);
    return true;
}

// The file's device and inode: a copy, or a backup put in its place, is another file.
QString fileIdentity(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino);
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
    book::forEachAddress(db, [&](const store::Cursor& c) {
        s.addresses.insert(c.value(0).toInt(), {store::fieldText(c.value(1)), store::fieldText(c.value(2)),
                                                store::fieldText(c.value(3)), store::fieldText(c.value(4))});
    });
    s.items = book::syncedItems(db);
    s.book = book::syncValue(db, book::kSyncBook);
    s.token = book::syncValue(db, book::kSyncToken);
    for (const store::Row& row : book::addressesForCards(db)) {
        const QString link = store::fieldText(row[5]);
        if (link.isEmpty()) continue;
        const store::Row detail = book::linkedDetailRow(db, link);
        if (detail.empty()) continue;
        const NameParts parts{store::fieldText(detail[0]), store::fieldText(detail[1])};
        if (!parts.family.isEmpty() || !parts.given.isEmpty()) s.detailNames.insert(row[0].toInt(), parts);
    }
    s.pending = book::pendingSends(db);
    s.file = fileIdentity(book::dataFilePath(db));
    const QString recorded = book::syncValue(db, book::kSyncFile);
    s.copied = !s.items.isEmpty() && !recorded.isEmpty() && recorded != s.file;
    return s;
}

ApplyResult applyChanges(store::Database& db, const QList<LocalChange>& changes, const QString& addressBook,
                         const QString& token, bool holdToken, const QString& file) {
    ApplyResult result;
    store::Transaction tx(db);
    for (const LocalChange& c : changes)
        if (!applyOne(db, c)) ++result.skipped;
    book::setSyncValue(db, book::kSyncBook, addressBook);
    // A change left for the next sync must still be reported by the server then, so the token
    // moves on only when every change was applied.
    if (result.skipped == 0 && !holdToken) book::setSyncValue(db, book::kSyncToken, token);
    if (!file.isEmpty()) book::setSyncValue(db, book::kSyncFile, file);
    book::forgetPendingSends(db);  // what this round sent is recorded, or was looked at again
    tx.commit();
    return result;
}

void recordAnswered(store::Database& db, const LocalChange& change, const QString& addressBook) {
    store::Transaction tx(db);
    book::setSyncValue(db, book::kSyncBook, addressBook);
    applyOne(db, change);
    tx.commit();
}

void saveAccount(store::Database& db, const QString& givenUrl, const QString& user) {
    // A password written into the URL is never kept in the data file.
    const QString url = QUrl(givenUrl).adjusted(QUrl::RemoveUserInfo).toString();
    store::Transaction tx(db);
    if (book::syncValue(db, book::kSyncServer) != url || book::syncValue(db, book::kSyncUser) != user) {
        book::forgetAllSyncedItems(db);
        book::setSyncValue(db, book::kSyncBook, QString());
        book::setSyncValue(db, book::kSyncToken, QString());
    }
    book::setSyncValue(db, book::kSyncServer, url);
    book::setSyncValue(db, book::kSyncUser, user);
    tx.commit();
}

}  // namespace carddav

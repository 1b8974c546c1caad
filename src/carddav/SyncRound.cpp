#include "carddav/SyncRound.h"

#include <QHash>
#include <QSet>

#include "carddav/AddressCard.h"
#include "carddav/DavClient.h"

namespace carddav {
namespace {

const QString kConflictMark = QStringLiteral(" (競合)");

// The server's side since the last sync: the vCards that are new or changed (with their ETags)
// and those that are gone.
struct RemoteChanges {
    QHash<QString, QString> changed;
    QSet<QString> removed;
    QString token;
};

RemoteChanges fromListing(const QList<RemoteItem>& listing, const QHash<QString, SyncedItem>& known) {
    RemoteChanges r;
    QSet<QString> present;
    for (const RemoteItem& item : listing) {
        present.insert(item.href);
        if (!known.contains(item.href) || known.value(item.href).etag != item.etag)
            r.changed.insert(item.href, item.etag);
    }
    for (auto it = known.begin(); it != known.end(); ++it)
        if (!present.contains(it.key())) r.removed.insert(it.key());
    return r;
}

RemoteChanges readRemote(DavClient& client, const QUrl& book, const LocalSnapshot& local,
                         const QHash<QString, SyncedItem>& known) {
    if (!local.token.isEmpty()) {
        if (const std::optional<SyncDelta> delta = client.syncCollection(book, local.token)) {
            RemoteChanges r;
            r.token = delta->token;
            // Our own writes of the last sync come back here with the ETags we already know.
            for (const RemoteItem& item : delta->changed)
                if (!known.contains(item.href) || known.value(item.href).etag != item.etag)
                    r.changed.insert(item.href, item.etag);
            for (const QString& href : delta->removed)
                if (known.contains(href)) r.removed.insert(href);
            return r;
        }
    }
    // No token yet, or one the server has forgotten: everything is compared by ETag.
    if (client.syncToken(book)) {
        if (const std::optional<SyncDelta> all = client.syncCollection(book, QString())) {
            RemoteChanges r = fromListing(all->changed, known);
            r.token = all->token;
            return r;
        }
    }
    return fromListing(client.listCards(book), known);
}

class Round {
  public:
    Round(DavClient& client, const QUrl& book, const LocalSnapshot& local, const RoundProgress& progress)
        : client_(client), book_(book), local_(local), progress_(progress) {
        for (const SyncedItem& item : local.items) {
            known_.insert(item.href, item);
            syncedIds_.insert(item.id);
        }
        result_.book = book.toString();
    }

    RoundResult run() {
        const RemoteChanges remote = readRemote(client_, book_, local_, known_);
        result_.token = remote.token;
        fetch(remote);
        for (const SyncedItem& item : local_.items) settle(item, remote);
        for (auto it = remote.changed.begin(); it != remote.changed.end(); ++it)
            if (!known_.contains(it.key())) takeNew(it.key(), it.value());
        for (auto it = local_.addresses.begin(); it != local_.addresses.end(); ++it)
            if (!syncedIds_.contains(it.key()) && !paired_.contains(it.key())) sendNew(it.key(), it.value());
        return result_;
    }

  private:
    // The vCards that changed on the server, and those of our changed addresses, whose lines we
    // do not keep are carried over when ours is put.
    void fetch(const RemoteChanges& remote) {
        QStringList hrefs = remote.changed.keys();
        for (const SyncedItem& item : local_.items) {
            const auto here = local_.addresses.find(item.id);
            if (here != local_.addresses.end() && digestOf(*here) != item.digest &&
                !remote.changed.contains(item.href) && !remote.removed.contains(item.href))
                hrefs << item.href;
        }
        hrefs.sort();
        for (const RemoteCard& card : client_.fetchCards(book_, hrefs)) fetched_.insert(card.href, card);
        tell();
    }

    QString putCard(const QUrl& book, const QString& href, const QByteArray& vcard, const Precondition& pre) {
        const QString etag = client_.put(book, href, vcard, pre);
        ++written_;
        tell();
        return etag;
    }
    void removeCard(const QUrl& book, const QString& href, const QString& etag) {
        client_.remove(book, href, etag);
        ++written_;
        tell();
    }

    void tell() {
        if (progress_) progress_(static_cast<int>(fetched_.size()), written_);
    }

    // One address that both sides had at the last sync.
    void settle(const SyncedItem& item, const RemoteChanges& remote) {
        const auto here = local_.addresses.find(item.id);
        const bool deletedHere = here == local_.addresses.end();
        const bool changedHere = !deletedHere && digestOf(*here) != item.digest;
        const bool removedThere = remote.removed.contains(item.href);
        const bool changedThere = remote.changed.contains(item.href) && fetched_.contains(item.href);
        if (removedThere) {
            if (deletedHere) {
                record(item.id, std::nullopt);
            } else if (!changedHere) {
                remove(item.id, *here);
                ++result_.deletedHere;
            } else {
                // Changed here, deleted there: ours goes up again, so nothing is lost.
                const QString etag = putCard(book_, item.href, writeAddress(*here, item.uid), Precondition::absent());
                record(item.id, SyncedItem{item.id, item.href, etag, item.uid, digestOf(*here)});
                ++result_.sent;
            }
            return;
        }
        if (changedThere) {
            const RemoteCard& card = fetched_[item.href];
            const std::optional<ServerAddress> theirs = readAddress(card.data);
            if (!theirs) return;  // not a vCard we can read: left as it is on both sides
            const SyncedItem now{item.id, item.href, card.etag, item.uid, digestOf(theirs->data)};
            if (deletedHere) {
                // Deleted here, changed there: the server's version comes back as a new address.
                insert(theirs->data, now);
                ++result_.received;
            } else if (*here == theirs->data) {
                record(item.id, now);
            } else if (!changedHere) {
                update(item.id, *here, theirs->data, now);
                ++result_.received;
            } else {
                // Changed on both sides: the server's version stays, ours is kept beside it.
                update(item.id, *here, theirs->data, now);
                AddressData copy = *here;
                copy.name += kConflictMark;
                insert(copy, std::nullopt);
                ++result_.conflicts;
                result_.again = true;
            }
            return;
        }
        if (deletedHere) {
            removeCard(book_, item.href, item.etag);
            record(item.id, std::nullopt);
            ++result_.deletedThere;
        } else if (changedHere) {
            const QByteArray serverText = fetched_.value(item.href).data;
            const QString etag =
                putCard(book_, item.href, writeAddress(*here, item.uid, serverText), Precondition::at(item.etag));
            record(item.id, SyncedItem{item.id, item.href, etag, item.uid, digestOf(*here)});
            ++result_.sent;
        }
    }

    // A vCard the server has and the sync state does not: ours, put by a sync that was cut
    // short before it recorded it, or a new one from elsewhere.
    void takeNew(const QString& href, const QString& etag) {
        if (!fetched_.contains(href)) return;
        const std::optional<ServerAddress> theirs = readAddress(fetched_[href].data);
        if (!theirs) return;
        const SyncedItem item{0, href, fetched_[href].etag.isEmpty() ? etag : fetched_[href].etag, theirs->uid,
                              digestOf(theirs->data)};
        if (const std::optional<std::int64_t> id = ownAddressOf(theirs->uid)) {
            paired_.insert(*id);
            const AddressData& here = local_.addresses[*id];
            SyncedItem mine = item;
            mine.id = *id;
            if (here != theirs->data) {
                mine.etag = putCard(book_, href, writeAddress(here, item.uid, fetched_[href].data),
                                    Precondition::at(item.etag));
                mine.digest = digestOf(here);
                ++result_.sent;
            }
            record(*id, mine);
            return;
        }
        insert(theirs->data, item);
        ++result_.received;
    }

    std::optional<std::int64_t> ownAddressOf(const QString& uid) {
        if (!ownUidsRead_) {
            ownUidsRead_ = true;
            for (auto it = local_.addresses.begin(); it != local_.addresses.end(); ++it)
                if (!syncedIds_.contains(it.key())) ownUids_.insert(uidFor(local_.device, it.key()), it.key());
        }
        const auto found = ownUids_.find(uid);
        if (found == ownUids_.end()) return std::nullopt;
        return *found;
    }

    void sendNew(std::int64_t id, const AddressData& data) {
        const QString uid = uidFor(local_.device, id);
        const QString href = hrefFor(book_.path(QUrl::FullyEncoded), uid);
        const QString etag = putCard(book_, href, writeAddress(data, uid), Precondition::absent());
        record(id, SyncedItem{id, href, etag, uid, digestOf(data)});
        ++result_.sent;
    }

    void record(std::int64_t id, std::optional<SyncedItem> item) {
        LocalChange c;
        c.kind = LocalChange::Kind::Record;
        c.id = id;
        c.item = std::move(item);
        result_.changes << c;
    }
    // The row and its state change together, or neither when the user changed the row meanwhile.
    void update(std::int64_t id, const AddressData& expected, const AddressData& data, const SyncedItem& item) {
        result_.changes << LocalChange{LocalChange::Kind::Update, id, expected, data, item};
    }
    void insert(const AddressData& data, std::optional<SyncedItem> item) {
        result_.changes << LocalChange{LocalChange::Kind::Insert, 0, {}, data, std::move(item)};
    }
    void remove(std::int64_t id, const AddressData& expected) {
        result_.changes << LocalChange{LocalChange::Kind::Remove, id, expected, {}, std::nullopt};
    }

    DavClient& client_;
    QUrl book_;
    const LocalSnapshot& local_;
    QHash<QString, SyncedItem> known_;
    QSet<std::int64_t> syncedIds_;
    QSet<std::int64_t> paired_;
    QHash<QString, std::int64_t> ownUids_;
    bool ownUidsRead_ = false;
    QHash<QString, RemoteCard> fetched_;
    RoundResult result_;
    const RoundProgress& progress_;
    int written_ = 0;
};

}  // namespace

RoundResult runRound(DavClient& client, const QUrl& configured, const LocalSnapshot& local,
                     const RoundProgress& progress) {
    const QUrl book = local.book.isEmpty() ? client.discoverAddressBook(configured) : QUrl(local.book);
    return Round(client, book, local, progress).run();
}

}  // namespace carddav

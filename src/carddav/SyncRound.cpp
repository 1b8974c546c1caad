#include "carddav/SyncRound.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "carddav/AddressCard.h"
#include "carddav/DavClient.h"
#include "carddav/DavError.h"

namespace carddav {
namespace {

const QString kConflictMark = QStringLiteral(" (競合)");
// The digest of a card that stays on the server without an address here (see settleReleased); its
// row in the sync state has the negated ID of the address it held.
const QString kReleased = QStringLiteral("released");

bool isReleased(const SyncedItem& item) {
    return item.id < 0;
}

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

// A sync-collection that the server advertises but refuses (403, 501, an answer that is no
// report) is no reason to fail the sync: the ETag listing does the same work.
bool refusedReport(const DavError& e) {
    return e.kind() == DavError::Kind::Refused || e.kind() == DavError::Kind::ServerError ||
           e.kind() == DavError::Kind::BadReply;
}

RemoteChanges readRemote(DavClient& client, const QUrl& book, const LocalSnapshot& local,
                         const QHash<QString, SyncedItem>& known) {
    try {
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
    } catch (const DavError& e) {
        if (!refusedReport(e)) throw;
    }
    return fromListing(client.listCards(book), known);
}

class Round {
  public:
    Round(DavClient& client, const QUrl& book, const LocalSnapshot& local, const RoundProgress& progress,
          const RoundRecorder& recorded, const RoundOptions& options)
        : client_(client), book_(book), local_(local), progress_(progress), recorded_(recorded), options_(options) {
        for (const SyncedItem& item : local.items) {
            known_.insert(item.href, item);
            syncedIds_.insert(item.id);
        }
        result_.book = book.toString();
        bookPath_ = book.path(QUrl::FullyEncoded);
    }

    RoundResult run() {
        RemoteChanges remote = local_.copied ? recheckAll() : readRemote(client_, book_, local_, known_);
        dropOutside(remote);
        result_.token = remote.token;
        fetch(remote);
        holdBulkDeletions(remote);
        for (const SyncedItem& item : local_.items) settle(item, remote);
        QStringList fresh;
        for (auto it = remote.changed.begin(); it != remote.changed.end(); ++it)
            if (!known_.contains(it.key())) fresh << it.key();
        fresh.sort();  // so two machines pair the same way
        for (const QString& href : fresh) takeNew(href, remote.changed.value(href));
        for (auto it = local_.addresses.begin(); it != local_.addresses.end(); ++it)
            if (!syncedIds_.contains(it.key()) && !paired_.contains(it.key())) sendNew(it.key(), it.value());
        advanceToken(remote);
        return result_;
    }

  private:
    // A copied data file: every card the server lists counts as changed there, so each pairing is
    // checked against the card's content; the token and the ETags of the state are not trusted.
    RemoteChanges recheckAll() {
        LocalSnapshot fresh = local_;
        fresh.token.clear();
        QHash<QString, SyncedItem> unverified = known_;
        for (SyncedItem& item : unverified) item.etag.clear();
        RemoteChanges r = readRemote(client_, book_, fresh, unverified);
        result_.rechecked = true;
        return r;
    }

    // An href outside the address book collection is never written to, nor taken: a server that
    // names one ("../", another host) is answered by ignoring it.
    void dropOutside(RemoteChanges& remote) {
        for (auto it = remote.changed.begin(); it != remote.changed.end();) {
            if (inside(it.key())) {
                ++it;
                continue;
            }
            result_.outside << it.key();
            it = remote.changed.erase(it);
        }
    }
    bool inside(const QString& href) const {
        return href.startsWith(bookPath_) && href.size() > bookPath_.size() && !href.contains(QStringLiteral("/../")) &&
               !href.mid(bookPath_.size()).contains(u'/');
    }

    // The vCards that changed on the server, and those of our changed addresses, whose lines we
    // do not keep are carried over when ours is put.
    void fetch(const RemoteChanges& remote) {
        QStringList hrefs = remote.changed.keys();
        for (const SyncedItem& item : local_.items) {
            const auto here = local_.addresses.find(item.id);
            const bool changedHere = here != local_.addresses.end() && digestOf(*here) != item.digest;
            // A card whose address was deleted here may hold more than that address, which stays.
            const bool deletedHere = here == local_.addresses.end() && !isReleased(item);
            if ((changedHere || deletedHere) && !remote.changed.contains(item.href) &&
                !remote.removed.contains(item.href))
                hrefs << item.href;
        }
        hrefs.sort();
        for (const RemoteCard& card : client_.fetchCards(book_, hrefs)) {
            // A group card is no address: its members are filed into it as folders.
            if (std::optional<GroupCard> group = readGroup(card.data)) {
                groups_ << *group;
                groupHrefs_.insert(card.href);
                continue;
            }
            fetched_.insert(card.href, card);
        }
        for (const QString& href : remote.changed.keys())
            if (!fetched_.contains(href) ? !isGroupHref(href) : !read(href)) result_.skipped << href;
        result_.skipped.sort();
        tell();
    }

    // Addresses deleted here in bulk (more than ten, more than a third: an emptied table, a file
    // put back from elsewhere) are deleted on the server only when the user has said so.
    void holdBulkDeletions(const RemoteChanges& remote) {
        if (options_.deleteOnServerInBulk) return;
        QList<std::int64_t> deleted;
        for (const SyncedItem& item : local_.items)
            if (!isReleased(item) && !local_.addresses.contains(item.id) && !remote.removed.contains(item.href))
                deleted << item.id;
        const auto paired = std::count_if(local_.items.begin(), local_.items.end(),
                                          [](const SyncedItem& item) { return !isReleased(item); });
        if (isBulkDeletion(deleted.size(), paired)) result_.heldServerDeletions = deleted;
    }

    bool isGroupHref(const QString& href) const { return groupHrefs_.contains(href); }

    // The address of a fetched card, filed into the groups fetched with it.
    std::optional<ServerAddress> read(const QString& href) const {
        std::optional<ServerAddress> a = readAddress(fetched_.value(href).data);
        if (a) fileIntoGroups(*a, groups_);
        return a;
    }

    QString putCard(const QString& href, const QByteArray& vcard, const Precondition& pre) {
        const QString etag = client_.put(book_, href, vcard, pre);
        ++written_;
        tell();
        return etag;
    }

    void tell() {
        if (progress_) progress_(static_cast<int>(fetched_.size()), written_);
    }

    // Puts ours and records it as soon as the server has taken it.
    void sendAndRecord(const SyncedItem& item, const AddressData& data, const QByteArray& serverText,
                       const Precondition& pre) {
        SyncedItem sent = item;
        if (!pre.etag.isEmpty()) notePending(item.id, digestOf(data));
        const auto detail = local_.detailNames.constFind(item.id);
        const std::optional<NameParts> names =
            detail == local_.detailNames.constEnd() ? std::nullopt : std::optional<NameParts>(*detail);
        sent.etag = putCard(item.href, writeAddress(data, item.uid, serverText, names), pre);
        sent.digest = digestOf(data);
        ours_.insert(item.href, sent.etag);
        recordAnswered(item.id, sent);
        ++result_.sent;
    }

    // A card that stays on the server after its address was deleted here, because it holds more
    // than that address: no address of ours any more, only remembered so it is not taken again.
    void settleReleased(const SyncedItem& item, const RemoteChanges& remote) {
        if (remote.removed.contains(item.href)) {
            record(item.id, std::nullopt);
        } else if (remote.changed.contains(item.href) && fetched_.contains(item.href)) {
            SyncedItem now = item;
            now.etag = fetched_[item.href].etag;
            record(item.id, now);
        }
    }

    // One address that both sides had at the last sync.
    void settle(const SyncedItem& item, const RemoteChanges& remote) {
        if (isReleased(item)) {
            settleReleased(item, remote);
            return;
        }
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
                sendAndRecord(item, *here, {}, Precondition::absent());
            }
            return;
        }
        if (changedThere) {
            const RemoteCard& card = fetched_[item.href];
            const std::optional<ServerAddress> theirs = read(item.href);
            if (!theirs) return;  // not a vCard we can read: left as it is on both sides, and named
            const SyncedItem now{item.id, item.href, card.etag, item.uid, digestOf(theirs->data)};
            if (now.digest == item.digest || sentByUs(item, now.digest)) {
                // Changed there only in what the program does not keep (a phone, a photo), or to
                // what we sent ourselves: no change of the address. Its new version is taken over
                // silently, and a change or a deletion made here, the newer, goes over it.
                if (deletedHere)
                    deleteThere(now);
                else if (changedHere && *here != theirs->data)
                    sendAndRecord(now, *here, card.data, Precondition::at(card.etag));
                else
                    record(item.id, now);
                return;
            }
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
            deleteThere(item);
        } else if (changedHere) {
            sendAndRecord(item, *here, fetched_.value(item.href).data, Precondition::at(item.etag));
        }
    }

    // The address deleted here goes from the server: the whole card when it holds nothing else,
    // else only its e-mail address, the card staying with the rest.
    void deleteThere(const SyncedItem& item) {
        if (result_.heldServerDeletions.contains(item.id)) return;
        const std::optional<QByteArray> rest =
            fetched_.contains(item.href) ? withoutAddress(fetched_[item.href].data) : std::nullopt;
        ++result_.deletedThere;
        if (rest) {
            const QString etag = putCard(item.href, *rest, Precondition::at(fetched_[item.href].etag));
            ours_.insert(item.href, etag);
            recordAnswered(item.id, SyncedItem{-item.id, item.href, etag, item.uid, kReleased});
            return;
        }
        client_.remove(book_, item.href, item.etag);
        ++written_;
        tell();
        ours_.insert(item.href, QString());
        recordAnswered(item.id, std::nullopt);
    }

    // A vCard the server has and the sync state does not: a new one from elsewhere, the same
    // address as one here that was never synced (a second machine's first sync, ours put by a sync
    // that was cut short before it recorded it), or ours from a copy of this data file.
    void takeNew(const QString& href, const QString& etag) {
        if (!fetched_.contains(href)) return;
        const std::optional<ServerAddress> theirs = read(href);
        if (!theirs) return;
        const SyncedItem item{0, href, fetched_[href].etag.isEmpty() ? etag : fetched_[href].etag, theirs->uid,
                              digestOf(theirs->data)};
        if (const std::optional<std::int64_t> id = sameAddressHere(theirs->data)) {
            // Paired by its texts: both keep their own form, nothing travels.
            paired_.insert(*id);
            SyncedItem mine = item;
            mine.id = *id;
            mine.digest = digestOf(local_.addresses[*id]);
            record(*id, mine);
            ++result_.paired;
            return;
        }
        insert(theirs->data, item);
        ++result_.received;
    }

    // An address here that was never synced and holds the same texts (after folding), not yet
    // paired with another card.
    std::optional<std::int64_t> sameAddressHere(const AddressData& theirs) {
        if (!unsyncedRead_) {
            unsyncedRead_ = true;
            for (auto it = local_.addresses.begin(); it != local_.addresses.end(); ++it)
                if (!syncedIds_.contains(it.key())) unsynced_.insert(pairingKey(it.value()), it.key());
        }
        const QString key = pairingKey(theirs);
        for (auto it = unsynced_.find(key); it != unsynced_.end() && it.key() == key; ++it)
            if (!paired_.contains(it.value())) return it.value();
        return std::nullopt;
    }

    void sendNew(std::int64_t id, const AddressData& data) {
        const QString uid = newUid();
        sendAndRecord(SyncedItem{id, hrefFor(bookPath_, uid), {}, uid, {}}, data, {}, Precondition::absent());
    }

    // The token is taken after our own writes, so the server's next report starts after them: a
    // server may leave out a later deletion of a card created after the token a client holds.
    // What the server reports since the round's first token must be ours alone; anything else
    // (someone wrote meanwhile) keeps the first token, so the next sync sees it.
    void advanceToken(const RemoteChanges& remote) {
        if (!result_.skipped.isEmpty()) {
            result_.token = local_.token;  // the skipped cards are reported again
            return;
        }
        if (ours_.isEmpty() || remote.token.isEmpty()) return;
        std::optional<SyncDelta> after;
        try {
            after = client_.syncCollection(book_, remote.token);
        } catch (const DavError& e) {
            if (!refusedReport(e)) throw;
        }
        if (!after) return;
        for (const RemoteItem& item : after->changed) {
            const auto sent = ours_.find(item.href);
            if (sent == ours_.end() || (!sent->isEmpty() && *sent != item.etag)) return;
        }
        for (const QString& href : after->removed)
            if (!ours_.contains(href) && !remote.removed.contains(href)) return;
        result_.token = after->token;
    }

    void recordAnswered(std::int64_t id, std::optional<SyncedItem> item) {
        record(id, std::move(item));
        if (recorded_) recorded_(result_.changes.back(), result_.book);
    }
    // Before a PUT over a card: should its answer never come, the next sync still knows the
    // version the server may hold from us.
    void notePending(std::int64_t id, const QString& digest) {
        if (!recorded_) return;
        SyncedItem note;
        note.id = id;
        note.digest = digest;
        recorded_(LocalChange{LocalChange::Kind::Pending, id, {}, {}, note}, result_.book);
    }

    // The server's version of the address is one this data file sent by a round that never heard
    // the answer: no change made elsewhere.
    bool sentByUs(const SyncedItem& item, const QString& theirs) const {
        const auto note = local_.pending.constFind(item.id);
        return note != local_.pending.constEnd() && *note == theirs;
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
    QString bookPath_;
    const LocalSnapshot& local_;
    QHash<QString, SyncedItem> known_;
    QSet<std::int64_t> syncedIds_;
    QSet<std::int64_t> paired_;
    QMultiHash<QString, std::int64_t> unsynced_;
    bool unsyncedRead_ = false;
    QHash<QString, RemoteCard> fetched_;
    QList<GroupCard> groups_;
    QSet<QString> groupHrefs_;
    QHash<QString, QString> ours_;  // href -> the ETag our PUT got (empty for a DELETE or none given)
    RoundResult result_;
    const RoundProgress& progress_;
    const RoundRecorder& recorded_;
    const RoundOptions& options_;
    int written_ = 0;
};

}  // namespace

RoundResult runRound(DavClient& client, const QUrl& configured, const LocalSnapshot& local,
                     const RoundProgress& progress, const RoundRecorder& recorded, const RoundOptions& options) {
    QUrl book(local.book);
    if (local.book.isEmpty()) {
        const QList<FoundBook> books = client.findAddressBooks(configured);
        if (books.size() > 1) {
            RoundResult several;
            several.choices = books;
            return several;
        }
        book = books.first().url;
    }
    return Round(client, book, local, progress, recorded, options).run();
}

}  // namespace carddav

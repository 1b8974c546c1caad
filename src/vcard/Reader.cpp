#include "vcard/Reader.h"

#include <QHash>
#include <optional>
#include <string_view>

#include "vcard/ContentLine.h"

namespace vcard {
namespace {

// Whether the property has this name. The lengths are compared first: a line passes the names of
// many properties before its own.
template <size_t N>
bool named(const Property& p, const char (&name)[N]) {
    return QByteArrayView(p.name) == QByteArrayView(name, N - 1);
}

// The reading fields a card may carry, each as text; the reading is taken from the first present.
struct ReadingFields {
    // optional keeps an absent field apart from one that is present but empty; readingOf needs the
    // difference when both phonetic names are given.
    std::optional<QString> phoneticLast;
    std::optional<QString> phoneticFirst;
    std::optional<QString> sortString;
    QStringList sortAs;
    QStringList irmcName;
};

QString joinNonEmpty(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty()) kept.append(part);
    // With the empty parts dropped, {"やまだ", "", "たろう"} gives "やまだ たろう" without a double space, and
    // a list of empty parts gives an empty string, which readingOf takes as no reading.
    return kept.join(u' ');
}

// Android writes SORT-AS="family;given" where RFC 6350 separates the parts by commas.
QStringList splitEach(const QStringList& values, QChar separator) {
    QStringList out;
    for (const QString& value : values) out += value.split(separator);
    return out;
}

// Both phonetic names present give "last first" even when one of them is empty, so a reading
// that our own export split at a space comes back exactly.
QString readingOf(const ReadingFields& f) {
    if (f.phoneticLast && f.phoneticFirst) return *f.phoneticLast + u' ' + *f.phoneticFirst;
    if (f.phoneticLast && !f.phoneticLast->isEmpty()) return *f.phoneticLast;
    if (f.phoneticFirst && !f.phoneticFirst->isEmpty()) return *f.phoneticFirst;
    if (f.sortString && !f.sortString->isEmpty()) return *f.sortString;
    if (const QString sortAs = joinNonEmpty(splitEach(f.sortAs, u';')); !sortAs.isEmpty()) return sortAs;
    return joinNonEmpty(f.irmcName);
}

Phone::Kind phoneKind(const Property& p) {
    // Fax is tested first, so a number typed both fax and cell becomes Fax; one with neither type
    // is Voice.
    if (p.hasType(u"fax")) return Phone::Kind::Fax;
    if (p.hasType(u"cell")) return Phone::Kind::Cell;
    return Phone::Kind::Voice;
}

PostalAddress postalAddressOf(const QString& text) {
    const QStringList parts = splitUnescaped(text, u';');
    // Part 0, the post office box, is dropped. value() gives an empty string past the end of the
    // list, so ";;1-2 Chuo;Tokyo" fills parts 2 and 3 and leaves 4 to 6 empty.
    return {parts.value(1), parts.value(2), parts.value(3), parts.value(4), parts.value(5), parts.value(6)};
}

// A 4.0 number is a tel: URI unless VALUE says it is text; in 3.0 only VALUE=uri makes it one.
QString phoneNumberOf(const Property& p, const QString& value, Version version) {
    const QString number = unescape(value);
    const QStringList kinds = p.values("VALUE");
    const bool uri = kinds.isEmpty() ? version == Version::V40 : kinds.front().trimmed().toLower() == u"uri";
    return uri && number.startsWith(u"tel:", Qt::CaseInsensitive) ? number.mid(4) : number;
}

class CardBuilder {
  public:
    explicit CardBuilder(Charset charset) : charset_(charset) {}

    void add(const Property& p) {
        if (named(p, "BEGIN") || named(p, "END")) return;
        const QString text = valueText(p, charset_);
        if (named(p, "VERSION")) {
            card_.version = text.trimmed().startsWith(u"2")   ? Version::V21
                            : text.trimmed().startsWith(u"3") ? Version::V30
                                                              : Version::V40;
        } else if (named(p, "UID")) {
            card_.uid = unescaped(text);
        } else if (named(p, "FN")) {
            card_.formattedName = unescaped(text);
        } else if (named(p, "N")) {
            const QStringList parts = splitUnescaped(text, u';');
            card_.familyName = parts.value(0);
            card_.givenName = parts.value(1);
            reading_.sortAs = p.values("SORT-AS");
        } else if (named(p, "EMAIL")) {
            const QString address = unescaped(text);
            if (address.isEmpty()) return;
            (p.has("X-PELLUND-LINKED") ? card_.linkedEmails : card_.emails).append(address);
        } else if (named(p, "CATEGORIES")) {
            for (const QString& folder : splitUnescaped(text, u','))
                if (!folder.isEmpty()) card_.folders.append(folder);
        } else if (named(p, "TEL")) {
            const QString number = phoneNumberOf(p, text, card_.version);
            if (!number.isEmpty()) card_.phones.append({phoneKind(p), number});
        } else if (named(p, "ORG")) {
            if (card_.organization.isEmpty()) card_.organization = joinNonEmpty(splitUnescaped(text, u';'));
        } else if (named(p, "NOTE")) {
            if (card_.note.isEmpty()) card_.note = unescaped(text);
        } else if (named(p, "ADR")) {
            card_.addresses.append(postalAddressOf(text));
        } else if (named(p, "KIND") || named(p, "X-ADDRESSBOOKSERVER-KIND")) {
            isGroup_ = text.trimmed().compare(u"group", Qt::CaseInsensitive) == 0;
        } else if (named(p, "MEMBER") || named(p, "X-ADDRESSBOOKSERVER-MEMBER")) {
            members_.append(unescape(text).trimmed());
        } else {
            addReadingField(p, text);
        }
    }

    Card take() {
        // The reading is chosen only now because its fields can come in any order.
        card_.reading = readingOf(reading_);
        return std::move(card_);
    }
    bool isGroup() const { return isGroup_; }
    const QStringList& members() const { return members_; }

  private:
    void addReadingField(const Property& p, const QString& text) {
        if (named(p, "X-PHONETIC-LAST-NAME")) {
            if (!reading_.phoneticLast) reading_.phoneticLast = unescaped(text);
        } else if (named(p, "X-PHONETIC-FIRST-NAME")) {
            if (!reading_.phoneticFirst) reading_.phoneticFirst = unescaped(text);
        } else if (named(p, "SORT-STRING")) {
            if (!reading_.sortString) reading_.sortString = unescaped(text);
        } else if (named(p, "SOUND") && p.hasType(u"X-IRMC-N")) {
            if (reading_.irmcName.isEmpty()) reading_.irmcName = splitUnescaped(text, u';');
        }
    }

    Charset charset_;
    Card card_;
    ReadingFields reading_;
    bool isGroup_ = false;
    QStringList members_;
};

// A group card (KIND:group in 4.0, X-ADDRESSBOOKSERVER-KIND:group from Apple) names its members by
// UID; each member gets the group's name as a folder, after those of its own CATEGORIES.
struct GroupCard {
    QString name;
    QStringList members;
};

void fileIntoGroups(std::vector<Card>& cards, const std::vector<GroupCard>& groups) {
    if (groups.empty()) return;
    // The map points into cards, so the vector must not change size while it is in use. Of cards
    // with the same UID, the last is found.
    QHash<QString, Card*> byUid;
    for (Card& card : cards)
        if (!card.uid.isEmpty()) byUid.insert(card.uid, &card);
    auto bare = [](const QString& uid) { return uid.startsWith(u"urn:uuid:") ? uid.mid(9) : uid; };
    for (Card& card : cards)
        if (!card.uid.isEmpty()) byUid.insert(bare(card.uid), &card);
    for (const GroupCard& group : groups) {
        if (group.name.isEmpty()) continue;
        // A member is looked up as written, then without its prefix, so "urn:uuid:ab" also finds a
        // card whose UID is plain "ab". An unknown UID gives null and is passed over.
        for (const QString& member : group.members)
            if (Card* card = byUid.value(member, byUid.value(bare(member))))
                if (!card->folders.contains(group.name)) card->folders.append(group.name);
    }
}

bool isBoundary(const Property& p, QByteArrayView name) {
    return QByteArrayView(p.name) == name &&
           QByteArrayView(p.value).trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

// Each card as its END:VCARD is read; group cards are collected for the caller. False when the
// bytes end inside a card (which is then read up to there).
bool readEach(QByteArrayView bytes, Charset fileCharset, const std::function<void(Card&&)>& take,
              std::vector<GroupCard>& groups) {
    std::optional<CardBuilder> card;
    auto finish = [&] {
        if (card->isGroup()) {
            const QStringList members = card->members();
            groups.push_back({nameOf(card->take()), members});
        } else {
            take(card->take());
        }
        card.reset();
    };
    int depth = 0;
    forEachLogicalLine(bytes, [&](QByteArrayView line) {
        const Property p = parseBorrowed(line, fileCharset);  // used only while the line lasts
        if (isBoundary(p, "BEGIN")) {
            if (depth++ == 0) card.emplace(fileCharset);
        } else if (isBoundary(p, "END")) {
            if (depth > 0 && --depth == 0) finish();
        } else if (depth == 1 && !p.name.isEmpty()) {
            card->add(p);
        }
    });
    if (!card) return true;
    finish();
    return false;
}

// Only a file that names a KIND anywhere can hold a group card. The search runs from one rare
// first letter to the next (memchr), which on a large file is many times quicker than the
// general search of QByteArrayView::contains.
bool mayHoldGroups(QByteArrayView bytes) {
    const std::string_view text(bytes.data(), static_cast<size_t>(bytes.size()));
    return text.find("KIND") != text.npos || text.find("kind") != text.npos || text.find("Kind") != text.npos;
}

// Whether a piece may start at: the start of a line BEGIN:VCARD right after a line END:VCARD.
bool startsPiece(QByteArrayView bytes, qsizetype at) {
    constexpr QByteArrayView kBegin("BEGIN:VCARD"), kEnd("END:VCARD");
    const QByteArrayView rest = bytes.sliced(at);
    if (!rest.startsWith(kBegin) || rest.size() == kBegin.size() ||
        (rest[kBegin.size()] != '\r' && rest[kBegin.size()] != '\n'))
        return false;
    qsizetype end = at;  // the end of the line before
    if (end > 0 && bytes[end - 1] == '\n') --end;
    if (end > 0 && bytes[end - 1] == '\r') --end;
    if (end == at || end < kEnd.size() || bytes.sliced(end - kEnd.size(), kEnd.size()) != kEnd) return false;
    const qsizetype line = end - kEnd.size();
    return line == 0 || bytes[line - 1] == '\n' || bytes[line - 1] == '\r';
}

}  // namespace

std::vector<QByteArrayView> cardPieces(QByteArrayView bytes, size_t wanted) {
    if (wanted < 2 || mayHoldGroups(bytes)) return {bytes};
    std::vector<QByteArrayView> pieces;
    qsizetype from = 0;
    for (size_t p = 1; p < wanted; ++p) {
        qsizetype at = std::max(from + 1, static_cast<qsizetype>(bytes.size() * static_cast<qsizetype>(p) /
                                                                 static_cast<qsizetype>(wanted)));
        while (at < bytes.size()) {
            at = bytes.indexOf('B', at);
            if (at < 0 || startsPiece(bytes, at)) break;
            ++at;
        }
        if (at < 0 || at >= bytes.size()) break;
        pieces.push_back(bytes.sliced(from, at - from));
        from = at;
    }
    pieces.push_back(bytes.sliced(from));
    return pieces;
}

bool readPiece(QByteArrayView piece, Charset fileCharset, std::vector<Card>& cards) {
    std::vector<GroupCard> none;  // cardPieces cuts only a file without group cards
    return readEach(
        piece, fileCharset, [&cards](Card&& card) { cards.push_back(std::move(card)); }, none);
}

std::vector<Card> readCards(QByteArrayView bytes, Charset fileCharset) {
    std::vector<Card> cards;
    std::vector<GroupCard> groups;
    readEach(
        bytes, fileCharset, [&cards](Card&& card) { cards.push_back(std::move(card)); }, groups);
    fileIntoGroups(cards, groups);
    return cards;
}

void forEachCard(QByteArrayView bytes, Charset fileCharset, const std::function<void(Card&&)>& take) {
    if (mayHoldGroups(bytes)) {
        for (Card& card : readCards(bytes, fileCharset)) take(std::move(card));
        return;
    }
    std::vector<GroupCard> none;
    readEach(bytes, fileCharset, take, none);
}

bool looksLikeVCard(QByteArrayView bytes) {
    // Only the first 4096 bytes are split into lines, so the check costs the same for a huge file.
    const std::vector<QByteArray> lines = logicalLines(bytes.first(std::min<qsizetype>(bytes.size(), 4096)));
    return !lines.empty() && lines.front().trimmed().toUpper() == "BEGIN:VCARD";
}

}  // namespace vcard

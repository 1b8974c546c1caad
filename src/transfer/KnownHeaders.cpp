#include "transfer/KnownHeaders.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace transfer {
namespace {

constexpr int kNameBox = 0;
constexpr int kAddressBox = 1;
constexpr int kReadingBox = 2;
constexpr int kGroupBox = ImportMapping::kFirstGroup;

// Header names as headerKey() leaves them, best first within each field. They come from the
// exports of Thunderbird, Google Contacts (both its old and its new layout), Outlook, Japanese
// address books and business-card services, and from this program's own box labels.
struct KnownField {
    int box;
    std::initializer_list<const char*> keys;
};
// clang-format off
const KnownField kKnownFields[] = {
    {kNameBox, {"displayname", "name", "fullname", "名前", "氏名", "表示名", "フルネーム", "お名前", "宛名"}},
    {kNameBox, {"firstname", "givenname", "名", "lastname", "familyname", "surname", "姓"}},
    {kAddressBox, {"primaryemail", "emailaddress", "email1value", "email", "mail", "mailaddress", "emailvalue",
                   "メールアドレス", "電子メールアドレス", "eメールアドレス", "eメール", "メール", "アドレス"}},
    {kReadingBox, {"yominame", "phoneticname", "yomi", "furigana", "kana", "ふりがな", "フリガナ", "よみがな", "ヨミガナ", "よみ",
                   "ヨミ", "読み", "かな", "カナ", "氏名(ふりがな)", "氏名(フリガナ)", "名前(ふりがな)",
                   "名前(フリガナ)"}},
    {kReadingBox, {"familynameyomi", "phoneticlastname", "surnameyomi", "lastnameyomi", "姓(ふりがな)",
                   "姓(フリガナ)", "姓のふりがな", "姓のフリガナ"}},
    {kReadingBox, {"givennameyomi", "phoneticfirstname", "givenyomi", "firstnameyomi", "名(ふりがな)",
                   "名(フリガナ)", "名のふりがな", "名のフリガナ"}},
    {kGroupBox, {"groupmembership", "labels", "categories", "category", "group", "groups", "グループ",
                 "グループ名", "フォルダ", "フォルダー", "分類", "カテゴリ", "カテゴリー"}},
};
// clang-format on

// The keys of a name part (given or family name), which the second row of the table names.
bool isNamePart(const QString& key) {
    const auto& parts = kKnownFields[1].keys;
    return std::any_of(parts.begin(), parts.end(), [&key](const char* part) { return key == QString::fromUtf8(part); });
}

// Further e-mail addresses of the same person (Google's, Outlook's, Thunderbird's second and third).
const char* const kMoreAddressKeys[] = {"email2value",    "email3value", "email4value",        "email2address",
                                        "email3address",  "secondemail", "secondaryemail",     "email2",
                                        "email3",         "携帯メール",  "携帯メールアドレス", "メールアドレス2",
                                        "メールアドレス3"};

// The detail fields' headers, field by field in the order of book::DetailFields; each inner list
// is one alternative, whose columns are joined by a space, the alternatives tried in this order.
using Alternatives = std::initializer_list<std::initializer_list<const char*>>;
// clang-format off
const Alternatives kDetailKeys[book::kDetailCount] = {
    /* 姓 */ {{"lastname", "familyname", "surname", "姓"}},
    /* 名 */ {{"firstname", "givenname", "名"}},
    /* 携帯電話 */ {{"mobilephone", "mobilenumber", "cellphone", "mobile", "携帯電話", "携帯電話番号", "携帯番号", "携帯"}},
    /* 備考 */ {{"organization1name", "organizationname", "company", "organization", "会社", "会社名", "勤務先",
                 "notes", "note", "memo", "備考", "メモ"}},
    /* 郵便番号 */ {{"address1postalcode"}, {"homepostalcode", "homezipcode"}, {"businesspostalcode", "workzipcode"},
                  {"postalcode", "zipcode", "zip", "郵便番号", "〒"}},
    /* ＴＥＬ */ {{"homephone"}, {"businessphone", "workphone"}, {"primaryphone", "phone", "telephone", "tel", "電話",
                 "電話番号", "自宅電話", "会社電話"}},
    /* ＦＡＸ */ {{"homefax"}, {"businessfax", "workfax"}, {"fax", "faxnumber", "ファックス", "ファクス"}},
    /* 住所１ */ {{"address1region", "address1city", "address1street"}, {"homestate", "homecity", "homestreet",
                 "homeaddress"}, {"businessstate", "businesscity", "businessstreet", "workstate", "workcity",
                 "workaddress"}, {"address", "住所", "住所1"}},
    /* 住所２ */ {{"address1extendedaddress"}, {"homestreet2", "homestreet3", "homeaddress2"},
                 {"businessstreet2", "businessstreet3", "workaddress2"}, {"address2", "住所2", "建物", "建物名"}},
};
// clang-format on

QString headerKey(const QString& cell) {
    QString key = cell.trimmed();
    if (key.size() >= 2 && key.startsWith(u'"') && key.endsWith(u'"')) key = key.sliced(1, key.size() - 2);
    key = key.normalized(QString::NormalizationForm_KC).toCaseFolded();
    key.removeIf([](QChar c) { return c.isSpace() || c == u'-' || c == u'_' || c == u'.'; });
    return key;
}

// Numbered group headers ("Group 2", "グループ３") mean a group like the plain name.
QString withoutNumber(QString key) {
    while (!key.isEmpty() && key.back().isDigit()) key.chop(1);
    return key;
}

const QHash<QString, HeaderMeaning>& knownKeys() {
    static const QHash<QString, HeaderMeaning> keys = [] {
        QHash<QString, HeaderMeaning> out;
        int rank = 0;
        for (const KnownField& field : kKnownFields)
            for (const char* key : field.keys) out.insert(QString::fromUtf8(key), {field.box, rank++});
        return out;
    }();
    return keys;
}

// Google's typed numbers: "Phone 1 - Type" beside "Phone 1 - Value".
void findTypedPhones(const QStringList& keys, DetailMapping& detail) {
    static const QRegularExpression type(QStringLiteral("^phone(\\d+)(type|label)$"));
    for (int c = 0; c < keys.size(); ++c) {
        const QRegularExpressionMatch m = type.match(keys[c]);
        if (!m.hasMatch()) continue;
        const qsizetype value = keys.indexOf(QStringLiteral("phone%1value").arg(m.captured(1)));
        if (value >= 0) detail.typedPhones.emplace_back(c, static_cast<int>(value));
    }
}

void findDetails(const QStringList& keys, ImportMapping& mapping) {
    for (int f = 0; f < book::kDetailCount; ++f) {
        for (const auto& alternative : kDetailKeys[f]) {
            std::vector<int> group;
            // In the order the alternative names them (region, city, street), not the file's.
            for (const char* key : alternative)
                if (const qsizetype c = keys.indexOf(QString::fromUtf8(key)); c >= 0)
                    group.push_back(static_cast<int>(c));
            if (!group.empty()) mapping.detail.columns[static_cast<size_t>(f)].push_back(std::move(group));
        }
    }
    findTypedPhones(keys, mapping.detail);
    for (const char* key : kMoreAddressKeys)
        if (const qsizetype c = keys.indexOf(QString::fromUtf8(key)); c >= 0 && c != mapping.column[kAddressBox])
            mapping.moreAddresses.push_back(static_cast<int>(c));
    std::sort(mapping.moreAddresses.begin(), mapping.moreAddresses.end());
}

// A file without a whole name (Outlook's, Google's newer one) names its people by both parts:
// the name box is left empty, and the import joins 姓 and 名 (family first, with a space) rather
// than taking the given name alone. Only while an address or a reading still makes it an import.
void namePartsOverNamePart(const QStringList& keys, ImportMapping& mapping) {
    const int name = mapping.column[kNameBox];
    if (name < 0 || !isNamePart(keys.value(name))) return;
    if (mapping.detail.columns[0].empty() || mapping.detail.columns[1].empty()) return;
    if (mapping.column[kAddressBox] < 0 && mapping.column[kReadingBox] < 0 && mapping.moreAddresses.empty()) return;
    mapping.column[kNameBox] = -1;
}

MappingGuess fromHeader(const QStringList& first) {
    MappingGuess guess;
    std::array<int, 3> bestRank{-1, -1, -1};
    int nextGroup = ImportMapping::kFirstGroup;
    for (int c = 0; c < first.size(); ++c) {
        const HeaderMeaning meaning = headerMeaning(first[c]);
        if (meaning.box < 0) continue;
        if (meaning.box == kGroupBox) {
            if (nextGroup < ImportMapping::kBoxes) guess.mapping.column[static_cast<size_t>(nextGroup++)] = c;
            if (headerKey(first[c]) == u"categories") guess.mapping.groupsSplitAtSemicolon = true;
            continue;
        }
        int& best = bestRank[static_cast<size_t>(meaning.box)];
        if (best >= 0 && best <= meaning.rank) continue;
        best = meaning.rank;
        guess.mapping.column[static_cast<size_t>(meaning.box)] = c;
    }
    guess.header = guess.found();
    if (!guess.header) {
        guess.mapping = ImportMapping();
        return guess;
    }
    QStringList keys;
    for (const QString& cell : first) keys.append(headerKey(cell));
    findDetails(keys, guess.mapping);
    namePartsOverNamePart(keys, guess.mapping);
    return guess;
}

// Our own export: name, address, reading and at least one folder cell on every line, and an
// e-mail address in the second cell of at least half of them.
bool isOwnExport(const CsvFacts& facts) {
    return facts.shortLines == 0 && facts.linesWithAddress * 2 >= facts.lines;
}

MappingGuess fromOwnExport(int columns) {
    MappingGuess guess;
    for (int c = 0; c < std::min(columns, ImportMapping::kBoxes); ++c) guess.mapping.column[static_cast<size_t>(c)] = c;
    for (int c = ImportMapping::kBoxes; c < columns; ++c) guess.mapping.moreGroups.push_back(c);
    return guess;
}

}  // namespace

HeaderMeaning headerMeaning(const QString& cell) {
    const QString key = headerKey(cell);
    const auto& keys = knownKeys();
    if (auto it = keys.find(key); it != keys.end()) return *it;
    if (auto it = keys.find(withoutNumber(key)); it != keys.end() && it->box == kGroupBox) return *it;
    return {};
}

MappingGuess guessMapping(const CsvFacts& facts) {
    if (facts.lines == 0) return {};
    MappingGuess guess = fromHeader(facts.firstLine);
    if (guess.found()) return guess;
    return isOwnExport(facts) ? fromOwnExport(facts.columns) : MappingGuess();
}

MappingGuess guessMapping(const CsvFile& file) {
    CsvFacts facts;
    for (const QStringList& cells : file.lines) addGuessedLine(facts, cells);
    facts.columns = file.columns;
    return guessMapping(facts);
}

void addGuessedLine(CsvFacts& facts, const QStringList& cells) {
    if (facts.lines++ == 0) facts.firstLine = cells;
    facts.columns = std::max(facts.columns, static_cast<int>(cells.size()));
    if (cells.size() < 4)
        ++facts.shortLines;
    else if (cells[1].contains(u'@'))
        ++facts.linesWithAddress;
}

}  // namespace transfer

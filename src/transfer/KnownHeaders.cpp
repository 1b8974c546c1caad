#include "transfer/KnownHeaders.h"

#include <QHash>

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

MappingGuess fromHeader(const QStringList& first) {
    MappingGuess guess;
    std::array<int, 3> bestRank{-1, -1, -1};
    int nextGroup = ImportMapping::kFirstGroup;
    for (int c = 0; c < first.size(); ++c) {
        const HeaderMeaning meaning = headerMeaning(first[c]);
        if (meaning.box < 0) continue;
        if (meaning.box == kGroupBox) {
            if (nextGroup < ImportMapping::kBoxes) guess.mapping.column[static_cast<size_t>(nextGroup++)] = c;
            continue;
        }
        int& best = bestRank[static_cast<size_t>(meaning.box)];
        if (best >= 0 && best <= meaning.rank) continue;
        best = meaning.rank;
        guess.mapping.column[static_cast<size_t>(meaning.box)] = c;
    }
    guess.header = guess.found();
    if (!guess.header) guess.mapping = ImportMapping();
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
    facts.lines = static_cast<int>(file.lines.size());
    facts.columns = file.columns;
    if (!file.lines.empty()) facts.firstLine = file.lines.front();
    for (const QStringList& cells : file.lines) {
        if (cells.size() < 4)
            ++facts.shortLines;
        else if (cells[1].contains(u'@'))
            ++facts.linesWithAddress;
    }
    return guessMapping(facts);
}

}  // namespace transfer

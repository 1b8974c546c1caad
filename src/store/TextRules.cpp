#include "store/TextRules.h"

#include <sqlcipher/sqlite3.h>

#include <optional>

#include "store/Error.h"

namespace store {
namespace {

unsigned char folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// One character of a UTF-8 string: its lead byte and the continuation bytes after it.
std::string_view nextChar(std::string_view s, size_t at) {
    size_t end = at + 1;
    if (static_cast<unsigned char>(s[at]) >= 0xC0)
        while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
    return s.substr(at, end - at);
}

bool sameChar(std::string_view a, std::string_view b) {
    if (a.size() == 1 && b.size() == 1)
        return folded(static_cast<unsigned char>(a[0])) == folded(static_cast<unsigned char>(b[0]));
    return a == b;
}

char32_t codePoint(std::string_view c) {
    const auto lead = static_cast<unsigned char>(c[0]);
    if (lead < 0xC0) return lead;
    char32_t cp = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
    for (size_t i = 1; i < c.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(c[i]) & 0x3F);
    return cp;
}

enum class Token { AnyRun, OneChar, Literal, DanglingEscape };

// Reads the pattern token at p and moves p past it; a literal's character is put into ch.
Token readToken(std::string_view pattern, size_t& p, char32_t escape, std::string_view& ch) {
    ch = nextChar(pattern, p);
    p += ch.size();
    const char32_t c = ch.size() == 1 ? static_cast<unsigned char>(ch[0]) : codePoint(ch);
    if (escape != 0 && c == escape) {
        if (p >= pattern.size()) return Token::DanglingEscape;
        ch = nextChar(pattern, p);
        p += ch.size();
        return Token::Literal;
    }
    return c == U'%' ? Token::AnyRun : c == U'_' ? Token::OneChar : Token::Literal;
}

// The literal character at p of the pattern, or empty when a wildcard (or nothing) stands there.
std::string_view literalAt(std::string_view pattern, size_t p, char32_t escape) {
    if (p >= pattern.size()) return {};
    std::string_view ch;
    const Token token = readToken(pattern, p, escape, ch);
    // A stray continuation byte may sit inside a character of the text, so it is no anchor.
    const auto lead = static_cast<unsigned char>(ch[0]);
    return token == Token::Literal && (lead < 0x80 || lead >= 0xC0) ? ch : std::string_view();
}

// Where a "%" run may end: the first place from `from` on where the anchor stands, or npos;
// without an anchor, any place (the end of the text included). A character of the text never
// begins inside another one, so the byte search lands on a character boundary.
size_t findChar(std::string_view text, size_t from, std::string_view anchor) {
    if (anchor.empty()) return std::min(from, text.size());
    if (anchor.size() > 1) return text.find(anchor, from);
    const unsigned char c = folded(static_cast<unsigned char>(anchor[0]));
    if (c < 'a' || c > 'z') return text.find(anchor[0], from);
    // A Latin letter stands for both of its cases: the nearer one counts.
    const size_t lower = text.find(static_cast<char>(c), from);
    const size_t upperEnd = lower == std::string_view::npos ? text.size() : lower;
    const size_t upper = text.substr(0, upperEnd).find(static_cast<char>(c - 32), from);
    return upper != std::string_view::npos ? upper : lower;
}

// The value as UTF-8 bytes, every one of them; nullopt for null.
std::optional<std::string_view> textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!text) return std::nullopt;
    return std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(v)));
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // like(pattern, text[, escape]); any null gives null, as SQLite's own does.
    const std::optional<std::string_view> pattern = textOf(argv[0]), text = textOf(argv[1]);
    if (!pattern || !text) return;
    char32_t escape = 0;
    if (argc == 3) {
        const std::optional<std::string_view> e = textOf(argv[2]);
        if (!e) return;
        if (e->empty() || nextChar(*e, 0).size() != e->size()) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = codePoint(*e);
    }
    sqlite3_result_int(context, likeMatches(*pattern, *text, escape) ? 1 : 0);
}

int nocaseCollation(void*, int n1, const void* a, int n2, const void* b) {
    return nocaseCompare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(n1)),
                         std::string_view(static_cast<const char*>(b), static_cast<size_t>(n2)));
}

// Whether the surrogate at i is one half of a high-low pair.
bool inPair(const QString& s, qsizetype i) {
    if (s[i].isHighSurrogate()) return i + 1 < s.size() && s[i + 1].isLowSurrogate();
    return i > 0 && s[i - 1].isHighSurrogate();
}

}  // namespace

QByteArray storedUtf8(const QString& text) {
    QString mended;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate() || inPair(text, i)) continue;
        if (mended.isNull()) mended = text;
        mended[i] = QChar::ReplacementCharacter;
    }
    return (mended.isNull() ? text : mended).toUtf8();
}

// Walks text and pattern together; at a mismatch it goes back to the last "%" and lets it take one
// more character. That needs no recursion and no limit on the pattern's length.
bool likeMatches(std::string_view pattern, std::string_view text, char32_t escape) {
    size_t p = 0, t = 0;
    size_t runP = std::string_view::npos, runT = 0;  // just after the last "%", and where its run ends
    std::string_view anchor;                         // the literal that must follow that run
    while (t < text.size()) {
        if (p < pattern.size()) {
            const size_t tokenStart = p;
            std::string_view ch;
            const Token token = readToken(pattern, p, escape, ch);
            if (token == Token::AnyRun) {
                runP = p;
                anchor = literalAt(pattern, p, escape);
                runT = t = findChar(text, t, anchor);
                if (t == std::string_view::npos) return false;
                continue;
            }
            if (token == Token::DanglingEscape) return false;
            const std::string_view tc = nextChar(text, t);
            if (token == Token::OneChar || sameChar(ch, tc)) {
                t += tc.size();
                continue;
            }
            p = tokenStart;
        }
        if (runP == std::string_view::npos) return false;
        runT = findChar(text, runT + nextChar(text, runT).size(), anchor);
        if (runT == std::string_view::npos) return false;
        t = runT;
        p = runP;
    }
    // The text is used up: only "%" may be left of the pattern.
    while (p < pattern.size()) {
        std::string_view ch;
        if (readToken(pattern, p, escape, ch) != Token::AnyRun) return false;
    }
    return true;
}

int nocaseCompare(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int d = folded(static_cast<unsigned char>(a[i])) - folded(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void installTextRules(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    for (int args : {2, 3}) {
        const int rc =
            sqlite3_create_function_v2(db, "like", args, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw Error(rc, sqlite3_errmsg(db));
    }
    const int rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, nocaseCollation, nullptr);
    if (rc != SQLITE_OK) throw Error(rc, sqlite3_errmsg(db));
}

}  // namespace store

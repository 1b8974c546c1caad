#include "addrindex/SearchForm.h"

#include <unicode/utrans.h>

#include <memory>

namespace addrindex {
namespace {

// Width variants carry a compatibility mapping to a single character: the wide forms of ASCII and
// the ideographic space, the narrow forms of katakana and their marks.
char16_t narrowOrWideBase(char16_t c) {
    if (c != 0x3000 && (c < 0xFF01 || c > 0xFFEF)) return c;
    const QChar q(c);
    if (q.decompositionTag() != QChar::Wide && q.decompositionTag() != QChar::Narrow) return c;
    const QString base = q.decomposition();
    return base.size() == 1 ? base[0].unicode() : c;
}

char16_t hiraganaOf(char16_t c) {
    if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE) return static_cast<char16_t>(c - 0x60);
    return c;
}

bool isCombiningVoiceMark(char16_t c) {
    return c == 0x3099 || c == 0x309A;
}

}  // namespace

void appendSearchForm(QStringView text, std::vector<char16_t>& out) {
    const size_t start = out.size();
    bool marks = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
            continue;
        }
        if (QChar::isSurrogate(c)) {
            // A pair stays as it is; half a pair is stored as U+FFFD, so it is searched as one.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out.push_back(c);
                out.push_back(text[++i].unicode());
            } else {
                out.push_back(0xFFFD);
            }
            continue;
        }
        c = narrowOrWideBase(c);
        if (c == 0xFFFF) c = 0xFFFD;
        marks = marks || isCombiningVoiceMark(c);
        c = hiraganaOf(c);
        out.push_back(static_cast<char16_t>(QChar::toLower(char32_t(c))));
    }
    if (!marks) return;
    // A half-width ｶﾞ became か and a combining mark: composition makes it one が, as typed in full width.
    // Composition may also make a capital letter of one the lowering left as it was (İ with a mark
    // below becomes Ḭ), so each character is lowered once more.
    const QString composed = QStringView(out.data() + start, static_cast<qsizetype>(out.size() - start))
                                 .toString()
                                 .normalized(QString::NormalizationForm_C);
    out.resize(start);
    for (const QChar qc : composed)
        out.push_back(static_cast<char16_t>(QChar::toLower(char32_t(hiraganaOf(qc.unicode())))));
}

QString searchForm(QStringView text) {
    std::vector<char16_t> out;
    out.reserve(static_cast<size_t>(text.size()));
    appendSearchForm(text, out);
    return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(out.size()));
}

namespace {

struct TransliteratorClose {
    void operator()(UTransliterator* t) const { utrans_close(t); }
};

UTransliterator* latinToHiragana() {
    static const std::unique_ptr<UTransliterator, TransliteratorClose> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UTransliterator* t = utrans_openU(u"Latin-Hiragana", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &status);
        return std::unique_ptr<UTransliterator, TransliteratorClose>(U_SUCCESS(status) ? t : nullptr);
    }();
    return transliterator.get();
}

bool looksLikeRomaji(const QString& text) {
    bool letter = false;
    for (const QChar c : text) {
        if (c >= u'a' && c <= u'z') {
            letter = true;
        } else if (c != u'-' && c != u'\'' && c != u' ') {
            return false;
        }
    }
    return letter;
}

}  // namespace

QString hiraganaOfRomaji(const QString& searchForm) {
    if (!looksLikeRomaji(searchForm)) return {};
    UTransliterator* t = latinToHiragana();
    if (!t) return {};
    // Each Latin letter gives at most one kana, plus room for the small ones ICU adds.
    std::vector<UChar> buffer(static_cast<size_t>(searchForm.size()) * 2 + 8);
    std::copy(searchForm.utf16(), searchForm.utf16() + searchForm.size(), buffer.begin());
    int32_t length = static_cast<int32_t>(searchForm.size());
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    utrans_transUChars(t, buffer.data(), &length, static_cast<int32_t>(buffer.size()), 0, &limit, &status);
    if (U_FAILURE(status)) return {};
    const QString kana = addrindex::searchForm(QStringView(buffer.data(), length));
    // Letters left over were no rōmaji syllable ("abc" gives あbc): such a search is only Latin.
    for (const QChar c : kana)
        if (c.isLetter() && c.unicode() < 0x80) return {};
    return kana;
}

}  // namespace addrindex

// Arbitrary text folded into the form the address list searches in, and read as rōmaji.
#include "FuzzCheck.h"
#include "addrindex/SearchForm.h"

namespace {

// The form is what a search and a stored text are both turned into, so turning it again changes
// nothing; it holds no upper-case Latin letter, no katakana that has a hiragana, no full-width
// ASCII, no half of a surrogate pair and never the field separator U+FFFF.
void checkForm(const QString& form) {
    FUZZ_CHECK(addrindex::searchForm(form) == form);
    for (qsizetype i = 0; i < form.size(); ++i) {
        const char16_t c = form[i].unicode();
        FUZZ_CHECK(c != 0xFFFF);
        FUZZ_CHECK(!(c >= u'A' && c <= u'Z'));
        FUZZ_CHECK(!(c >= 0x30A1 && c <= 0x30F6));
        FUZZ_CHECK(!(c >= 0xFF01 && c <= 0xFF5E));
        if (QChar::isHighSurrogate(c)) {
            FUZZ_CHECK(i + 1 < form.size() && form[i + 1].isLowSurrogate());
            ++i;
        } else {
            FUZZ_CHECK(!QChar::isLowSurrogate(c));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes a UTF-16 unit, so halves of pairs and every code unit come in.
    QString text(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    const QString form = addrindex::searchForm(text);
    checkForm(form);
    const QString kana = addrindex::hiraganaOfRomaji(form);
    for (const QChar c : kana) FUZZ_CHECK(!(c.unicode() < 0x80 && c.isLetter()));
    if (!kana.isEmpty()) checkForm(kana);
    return 0;
}

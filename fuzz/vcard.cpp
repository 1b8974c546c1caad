// A vCard file of arbitrary bytes is read in both file charsets without a crash or a hang, and every
// card read, written again as 4.0 and as 3.0, reads back as itself. Cards made directly from the
// input text (fields between U+001F, cards between U+001E) read back as themselves too.
#include "FuzzCheck.h"
#include "text/Utf8.h"
#include "vcard/Reader.h"
#include "vcard/Writer.h"

namespace {

// What the writer can carry: UTF-8 text (a lone surrogate has no UTF-8 form) without CR, which
// vCard has no escape for; a line break is LF. E-mail addresses, numbers and folders are never empty.
QString carried(const QString& text) {
    QString out = text::fromUtf8(text.toUtf8());
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QStringList carried(const QStringList& texts) {
    QStringList out;
    for (const QString& text : texts)
        if (!carried(text).isEmpty()) out.append(carried(text));
    return out;
}

vcard::Card carried(const vcard::Card& card) {
    vcard::Card c = card;
    for (QString* text : {&c.uid, &c.formattedName, &c.familyName, &c.givenName, &c.reading, &c.organization, &c.note})
        *text = carried(*text);
    c.emails = carried(c.emails);
    c.linkedEmails = carried(c.linkedEmails);
    c.folders = carried(c.folders);
    c.phones.clear();
    for (const vcard::Phone& phone : card.phones)
        if (!carried(phone.number).isEmpty()) c.phones.append({phone.kind, carried(phone.number)});
    for (vcard::PostalAddress& a : c.addresses)
        for (QString* part : {&a.extended, &a.street, &a.locality, &a.region, &a.postalCode, &a.country})
            *part = carried(*part);
    return c;
}

void checkWrittenReadsBack(const vcard::Card& card) {
    for (const vcard::Version version : {vcard::Version::V40, vcard::Version::V30}) {
        vcard::Card expected = carried(card);
        expected.version = version;
        const QByteArray written = vcard::writeCard(expected, version);
        for (const QByteArray& line : written.split('\n')) FUZZ_CHECK(line.size() <= 76);  // 75 octets and CR
        const std::vector<vcard::Card> back = vcard::readCards(written);
        FUZZ_CHECK(back.size() == 1);
        FUZZ_CHECK(back.front() == expected);
    }
}

vcard::Card cardOfFields(const QStringList& f) {
    vcard::Card c;
    c.uid = f.value(0);
    c.formattedName = f.value(1);
    c.familyName = f.value(2);
    c.givenName = f.value(3);
    c.reading = f.value(4);
    c.emails = f.value(5).split(u',');
    c.linkedEmails = f.value(6).split(u',', Qt::SkipEmptyParts);
    c.folders = f.value(7).split(u'/');
    if (f.size() > 8) c.phones = {{static_cast<vcard::Phone::Kind>(f[8].size() % 3), f[8]}};
    if (f.size() > 9) c.addresses = {{f[9], f.value(10), f.value(11), f.value(12), f.value(13), f.value(14)}};
    c.organization = f.value(15);
    c.note = f.value(16);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    for (const vcard::Charset charset : {vcard::Charset::Utf8, vcard::Charset::Cp932})
        for (const vcard::Card& card : vcard::readCards(bytes, charset)) checkWrittenReadsBack(card);
    vcard::looksLikeVCard(bytes);
    for (const QString& record : fuzz::textOf(data, size).split(u'\x1e'))
        checkWrittenReadsBack(cardOfFields(record.split(u'\x1f')));
    return 0;
}

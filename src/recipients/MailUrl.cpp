/*
 * Builds the mailto: URL for a selection and the question shown when that URL is too long. mailUrl
 * joins the recipients with commas, encodes the list as a whole and puts it behind the header's
 * name. It does not compare the result with kMailUrlLimit; that is left to the caller.
 */
#include "recipients/MailUrl.h"

#include <QUrl>

namespace recipients {
namespace {

QString recipient(const SelectionEntry& e, bool addressOnly) {
    if (addressOnly || e.name.trimmed().isEmpty()) return e.address;
    return displayName(e.name) + QStringLiteral(" <") + e.address + u'>';
}

const char* fieldName(RecipientField field) {
    switch (field) {
        case RecipientField::To:
            return "to";
        case RecipientField::Cc:
            return "cc";
        case RecipientField::Bcc:
            return "bcc";
    }
    return "to";
}

}  // namespace

QString mailUrlTooLong(qsizetype length) {
    return QStringLiteral(
               "宛先が多すぎるため、メールソフトに渡せません（%1文字、上限%2文字）。\n"
               "かわりにクリップボードへコピーしますか。")
        .arg(length)
        .arg(kMailUrlLimit);
}

QString mailUrl(const std::vector<SelectionEntry>& entries, RecipientField field, bool addressOnly) {
    QString list;
    for (const SelectionEntry& e : entries) {
        if (!list.isEmpty()) list += u',';
        list += recipient(e, addressOnly);
    }
    // A header value may keep these as they are; everything else outside the unreserved
    // characters, "%", "&", "=", "#", "?", spaces and all non-ASCII text, is encoded.
    const QByteArray value = QUrl::toPercentEncoding(list, "!$'()*+,;:@");
    return QStringLiteral("mailto:?") + QLatin1String(fieldName(field)) + u'=' + QString::fromLatin1(value);
}

}  // namespace recipients

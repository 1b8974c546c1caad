#include "transfer/VCardImport.h"

#include <QFile>
#include <QRegularExpression>

#include "transfer/EncodingDetect.h"
#include "transfer/FileAccess.h"
#include "vcard/Reader.h"

namespace transfer {
namespace {

TextEncoding encodingOf(QByteArrayView bytes, EncodingChoice choice) {
    if (choice == EncodingChoice::Cp932) return TextEncoding::Cp932;
    if (choice == EncodingChoice::Utf8) return TextEncoding::Utf8;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) return detectEncoding(bytes);
    static const QRegularExpression version21(
        QStringLiteral("^VERSION:\\s*2\\.1"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return version21.match(QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 4096)))).hasMatch()
               ? TextEncoding::Cp932
               : TextEncoding::Utf8;
}

QStringList headerLine(int folderColumns) {
    QStringList header{QStringLiteral("vCard"), QStringLiteral("名前"), QStringLiteral("アドレス"),
                       QStringLiteral("ふりがな")};
    for (int i = 1; i <= folderColumns; ++i) header.append(QStringLiteral("グループ%1").arg(i));
    return header;
}

QString sourceText(int cardNumber, int address, int addresses) {
    QString text = QString::number(cardNumber) + QStringLiteral("件目");
    if (addresses > 1)
        text += QStringLiteral("（アドレス") + QString::number(address) + u'/' + QString::number(addresses) + u'）';
    return text;
}

void appendRows(CsvFile& file, const vcard::Card& card, int cardNumber) {
    const QString name = vcard::nameOf(card);
    const QStringList addresses = card.emails.isEmpty() ? QStringList{QString()} : card.emails;
    for (int i = 0; i < addresses.size(); ++i) {
        QStringList row;
        row.reserve(4 + card.folders.size());
        row << sourceText(cardNumber, i + 1, static_cast<int>(card.emails.size())) << name << addresses[i]
            << card.reading;
        row += card.folders;
        file.columns = std::max(file.columns, static_cast<int>(row.size()));
        file.lines.push_back(std::move(row));
    }
}

}  // namespace

// The cards are turned into rows as they are read; the header, which names as many group columns
// as the widest row has, is put in front at the end.
CsvFile vcardRowsOf(QByteArrayView bytes, EncodingChoice choice) {
    CsvFile file;
    file.encoding = encodingOf(bytes, choice);
    file.lines.emplace_back();
    file.columns = 4;
    int cards = 0;
    vcard::forEachCard(bytes, file.encoding == TextEncoding::Cp932 ? vcard::Charset::Cp932 : vcard::Charset::Utf8,
                       [&](vcard::Card&& card) { appendRows(file, card, ++cards); });
    if (cards == 0) return CsvFile{{}, 0, 0, file.encoding};
    file.lines.front() = headerLine(file.columns - 4);
    file.firstLineCells = file.columns;
    return file;
}

CsvRead readVCardRows(const QString& path, EncodingChoice choice) {
    return readWholeFile(path, choice, vcardRowsOf);
}

bool isVCardFile(const QString& path) {
    if (path.endsWith(QStringLiteral(".vcf"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".vcard"), Qt::CaseInsensitive))
        return true;
    // Only a regular file is opened: the CSV reading then refuses anything else with its reason.
    return vcard::looksLikeVCard(firstBytesOf(path, 4096));
}

}  // namespace transfer

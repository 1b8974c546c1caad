#pragma once

#include <QByteArrayView>
#include <QString>

#include "transfer/CsvImport.h"

namespace transfer {

/// The import rows of a vCard file, laid out as a CSV file with a header line: one row a card,
/// "vCard" (which card: "2件目"), 名前, アドレス, ふりがな, the detail fields 姓, 名, 携帯電話, ＴＥＬ,
/// ＦＡＸ, 郵便番号, 住所１ (region, locality and street of the first ADR), 住所２ (its extended part),
/// 備考 (ORG and NOTE), and グループ. A card's e-mail addresses and its folders are each joined by
/// " ::: " into one cell, which the import splits into one address (or folder) each, as it does
/// Google's cells. The name is FN, else N, else ORG, else the first address. The mapping boxes
/// find these headers as they find other programs'.
/// The file is read in the encoding chosen; Auto takes a byte-order mark (UTF-8, UTF-16), else
/// detects it as the CSV import does, and a file of ASCII only is UTF-8 unless it is vCard 2.1,
/// whose quoted-printable values phones write in Shift_JIS. A file without any card is Empty.
CsvFile vcardRowsOf(QByteArrayView bytes, EncodingChoice choice = EncodingChoice::Auto);
/// The same rows read from a file, kept packed (CsvRead::rows) for a big file's sake.
CsvRead readVCardRows(const QString& path, EncodingChoice choice = EncodingChoice::Auto);

/// Whether the import reads the file as vCard: its name ends in ".vcf" or ".vcard", or its first
/// line is BEGIN:VCARD.
bool isVCardFile(const QString& path);

}  // namespace transfer

#pragma once

#include <QByteArrayView>
#include <QString>

#include "transfer/CsvImport.h"

namespace transfer {

/// The import rows of a vCard file, laid out as a CSV file with a header line: "vCard", which says
/// which card a row comes from ("2件目（アドレス1/2）"), 名前, アドレス, ふりがな and グループ1 to グループN
/// (N the most folders a card has). Each e-mail address of a card is a row of its own with the
/// card's name, reading and folders; a card without one is one row without an address. The name is
/// FN, else N. The mapping boxes find these headers as they find other programs'.
/// The file is read in the encoding chosen; Auto detects it as the CSV import does, and a file of
/// ASCII only is UTF-8 unless it is vCard 2.1, whose quoted-printable values phones write in Shift_JIS.
/// A file without any card is Empty.
CsvFile vcardRowsOf(QByteArrayView bytes, EncodingChoice choice = EncodingChoice::Auto);
CsvRead readVCardRows(const QString& path, EncodingChoice choice = EncodingChoice::Auto);

/// Whether the import reads the file as vCard: its name ends in ".vcf" or ".vcard", or its first
/// line is BEGIN:VCARD.
bool isVCardFile(const QString& path);

}  // namespace transfer

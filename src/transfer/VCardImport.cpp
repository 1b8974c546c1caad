#include "transfer/VCardImport.h"

#include <QFile>
#include <QRegularExpression>

#include "models/PackedRows.h"
#include "transfer/CsvText.h"
#include "transfer/EncodingDetect.h"
#include "transfer/FileAccess.h"
#include "transfer/KnownHeaders.h"
#include "transfer/MadeAhead.h"
#include "vcard/Reader.h"

namespace transfer {
namespace {

TextEncoding encodingOf(QByteArrayView bytes, EncodingChoice choice) {
    if (choice != EncodingChoice::Auto) return encodingFor(bytes, choice);
    if (const std::optional<ByteOrderMark> mark = byteOrderMark(bytes)) return mark->encoding;
    if (!isAscii(bytes)) return detectEncoding(bytes);
    static const QRegularExpression version21(
        QStringLiteral("^VERSION:\\s*2\\.1"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return version21.match(QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 4096)))).hasMatch()
               ? TextEncoding::Cp932
               : TextEncoding::Utf8;
}

// The columns of a card's row; the header names them, and the mapping finds them by those names.
enum Column {
    Source,
    Name,
    Address,
    Reading,
    Family,
    Given,
    Mobile,
    Voice,
    Fax,
    PostalCode,
    Address1,
    Address2,
    Remark,
    Groups,
    kColumns
};

QStringList headerLine() {
    return {QStringLiteral("vCard"),    QStringLiteral("名前"),    QStringLiteral("アドレス"),
            QStringLiteral("ふりがな"), QStringLiteral("姓"),      QStringLiteral("名"),
            QStringLiteral("携帯電話"), QStringLiteral("ＴＥＬ"),  QStringLiteral("ＦＡＸ"),
            QStringLiteral("郵便番号"), QStringLiteral("住所１"),  QStringLiteral("住所２"),
            QStringLiteral("備考"),     QStringLiteral("グループ")};
}

// The name of a card without FN: N (family then given, with a space), else ORG, else its address.
QString cardName(const vcard::Card& card) {
    if (const QString name = vcard::nameOf(card); !name.isEmpty()) return name;
    if (!card.organization.isEmpty()) return card.organization;
    return card.emails.value(0);
}

QString phonesOf(const vcard::Card& card, vcard::Phone::Kind kind) {
    QStringList numbers;
    for (const vcard::Phone& phone : card.phones)
        if (phone.kind == kind) numbers.append(phone.number);
    return numbers.join(QStringLiteral(" / "));
}

QString joinNonEmpty(std::initializer_list<QString> parts) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty()) kept.append(part);
    return kept.join(u' ');
}

// One row a card: its e-mail addresses and its folders each joined by " ::: ", which the import
// splits again as it splits Google's cells.
QStringList rowOf(const vcard::Card& card, int cardNumber) {
    QStringList row(kColumns);
    row[Source] = QString::number(cardNumber) + QStringLiteral("件目");
    row[Name] = cardName(card);
    row[Address] = card.emails.join(kValueSeparator);
    row[Reading] = card.reading;
    row[Family] = card.familyName;
    row[Given] = card.givenName;
    row[Mobile] = phonesOf(card, vcard::Phone::Kind::Cell);
    row[Voice] = phonesOf(card, vcard::Phone::Kind::Voice);
    row[Fax] = phonesOf(card, vcard::Phone::Kind::Fax);
    if (!card.addresses.isEmpty()) {
        const vcard::PostalAddress& a = card.addresses.front();
        row[PostalCode] = a.postalCode;
        row[Address1] = joinNonEmpty({a.region, a.locality, a.street});
        row[Address2] = a.extended;
    }
    row[Remark] = joinNonEmpty({card.organization, card.note});
    row[Groups] = card.folders.join(kValueSeparator);
    return row;
}

// Where the rows go: the lines of a CsvFile, or packed rows with the facts a mapping is guessed from.
struct IntoLines {
    std::vector<QStringList>& lines;
    void add(QStringList row) { lines.push_back(std::move(row)); }
    void dropAllButTheHeader() { lines.resize(1); }
};

struct IntoPacked {
    std::unique_ptr<models::PackedRows> rows = std::make_unique<models::PackedRows>();
    CsvFacts facts;
    void add(const QStringList& row) {
        addGuessedLine(facts, row);
        rows->append(row);
    }
    void dropAllButTheHeader() {
        const QStringList header = facts.firstLine;
        *this = {};
        add(header);
    }
};

// A file this big is read in pieces on threads beside this one, which turns their cards into rows
// in file order.
constexpr qsizetype kPiecesFrom = 1 << 20;

// False when the file is not cut (small, with group cards, or one processor), or when its pieces do
// not read alone as the whole does; the rows appended so far are then to be dropped.
template <class Rows>
bool rowsOfPieces(QByteArrayView bytes, vcard::Charset charset, Rows& rows, int& cards) {
    const size_t threads = bytes.size() < kPiecesFrom ? 0 : threadsBeside();
    if (threads == 0) return false;
    const std::vector<QByteArrayView> pieces = vcard::cardPieces(bytes, threads * 8);
    if (pieces.size() < 2) return false;
    struct Piece {
        std::vector<vcard::Card> cards;
        bool closed = true;
    };
    std::vector<typename MadeAhead<Piece>::Maker> makers(threads, [&pieces, charset](int i) {
        Piece piece;
        piece.closed = vcard::readPiece(pieces[static_cast<size_t>(i)], charset, piece.cards);
        return piece;
    });
    MadeAhead<Piece> read(0, static_cast<int>(pieces.size()) - 1, std::move(makers), 1);
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        Piece& piece = read.take(i);
        if (!piece.closed) return false;
        // The piece's cards stay until its thread reads another piece over them.
        for (const vcard::Card& card : piece.cards) rows.add(rowOf(card, ++cards));
    }
    return true;
}

// The cards are turned into rows as they are read, after the header; the file's encoding goes in
// file. Gives the number of cards.
template <class Rows>
int readRows(QByteArrayView bytes, EncodingChoice choice, CsvFile& file, Rows& rows) {
    file.encoding = encodingOf(bytes, choice);
    file.asciiOnly = choice == EncodingChoice::Auto && isAscii(bytes);
    // Other encodings than the two a card's lines may name are read as the UTF-8 they turn into.
    QByteArray utf8;
    vcard::Charset charset = vcard::Charset::Utf8;
    if (file.encoding == TextEncoding::Cp932) {
        charset = vcard::Charset::Cp932;
    } else if (file.encoding == TextEncoding::Utf8) {
        bytes = bytes.sliced(markLength(bytes, TextEncoding::Utf8));
    } else if (!splitsOnBytes(file.encoding)) {
        utf8 = utf16AsUtf8(bytes, file.encoding);
        bytes = utf8;
    } else {
        Cp932Decoder unused;
        bool clean = true;
        utf8 = decodeBytes(bytes, file.encoding, unused, &clean).toUtf8();
        bytes = utf8;
    }
    rows.add(headerLine());
    int cards = 0;
    if (!rowsOfPieces(bytes, charset, rows, cards)) {
        rows.dropAllButTheHeader();
        cards = 0;
        vcard::forEachCard(bytes, charset, [&](vcard::Card&& card) { rows.add(rowOf(card, ++cards)); });
    }
    if (cards > 0) file.columns = file.firstLineCells = kColumns;
    return cards;
}

}  // namespace

CsvFile vcardRowsOf(QByteArrayView bytes, EncodingChoice choice) {
    CsvFile file;
    IntoLines rows{file.lines};
    if (readRows(bytes, choice, file, rows) == 0) return CsvFile{{}, 0, 0, file.encoding, file.asciiOnly};
    return file;
}

CsvRead readVCardRows(const QString& path, EncodingChoice choice) {
    FileBytes whole = readRegularFile(path);
    if (whole.error != CsvReadError::None) return failedRead(whole.error, whole.reason);
    CsvRead read;
    IntoPacked rows;
    if (readRows(whole.bytes, choice, read.file, rows) == 0) return failedRead(CsvReadError::Empty);
    read.rows = std::move(rows.rows);
    read.facts = rows.facts;
    return read;
}

bool isVCardFile(const QString& path) {
    if (path.endsWith(QStringLiteral(".vcf"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".vcard"), Qt::CaseInsensitive))
        return true;
    // Only a regular file is opened: the CSV reading then refuses anything else with its reason.
    return vcard::looksLikeVCard(firstBytesOf(path, 4096));
}

}  // namespace transfer

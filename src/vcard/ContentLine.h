#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

#include "vcard/Card.h"

namespace vcard {

/// The logical lines of a file: physical lines end at CR LF, LF or a lone CR; a line that begins
/// with a space or a tab continues the one before it (that one character removed); a line of a
/// quoted-printable property that ends in "=" (a soft line break) continues with the whole next
/// line. Empty lines are left out. A UTF-8 byte-order mark at the start is skipped.
std::vector<QByteArray> logicalLines(QByteArrayView bytes);
/// The same lines, each handed to take as it is found; the view lasts until take returns.
void forEachLogicalLine(QByteArrayView bytes, const std::function<void(QByteArrayView)>& take);

struct Parameter {
    QByteArray name;     // in capitals
    QStringList values;  // without quotes; a quoted value is split at its commas too
};

/// One content line: [group "."] name *(";" parameter) ":" value.
struct Property {
    QByteArray group;
    QByteArray name;  // in capitals
    QList<Parameter> parameters;
    QByteArray value;  // as the file holds it: still quoted-printable and in its charset

    /// Whether a parameter of this name (in capitals) is present.
    bool has(QByteArrayView parameter) const;
    /// Every value of every parameter of this name.
    QStringList values(QByteArrayView parameter) const;
    /// Whether TYPE lists this type; the case of letters does not count.
    bool hasType(QStringView type) const;
};

/// Splits a logical line into its parts; the name is empty when the line has no ":" or no
/// name. Parameters in any letter case; a vCard 2.1 parameter without "=" is a TYPE, or the
/// ENCODING when it names one ("TEL;CELL", "N;QUOTED-PRINTABLE"). Parameter values are decoded in
/// fileCharset, with RFC 6868's "^n", "^'" and "^^".
Property parseProperty(QByteArrayView line, Charset fileCharset);
/// The same without copying: the names and the value may point into line, so the property must not outlive it.
Property parseBorrowed(QByteArrayView line, Charset fileCharset);

/// The value as text: quoted-printable decoded when ENCODING says so, then read in the property's
/// CHARSET (UTF-8, Shift_JIS and its names, ISO-8859-1) or else in fileCharset. Escapes are kept.
QString valueText(const Property& property, Charset fileCharset);

/// A text value without its escapes: "\n" and "\N" become a line feed, "\," "\;" "\:" and "\\"
/// the character itself. A backslash before any other character stays, as written.
QString unescape(QStringView text);
/// The same for a whole text; a text without a backslash is handed back as it is, without a copy.
QString unescaped(const QString& text);
/// The parts of a value separated by an unescaped separator (";" for N and ADR, "," for
/// CATEGORIES), each unescaped.
QStringList splitUnescaped(QStringView text, QChar separator);

/// A text as a value: "\" "," ";" and line breaks escaped. A CR LF or a lone CR is a line break,
/// written as "\n" like a lone LF.
QString escape(QStringView text);
/// The same for a whole text; a text that needs no escape is handed back as it is, without a copy.
QString escaped(const QString& text);

/// Decodes quoted-printable bytes; "=" not followed by two hex digits is kept as it is.
QByteArray decodeQuotedPrintable(QByteArrayView bytes);

}  // namespace vcard

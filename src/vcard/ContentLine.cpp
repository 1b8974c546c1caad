/*
 * Works in two stages: vCard bytes are first cut into logical lines and split into properties,
 * still as bytes, and only then is a value turned into text in its charset. A reader goes from
 * forEachLogicalLine to parseBorrowed, then valueText, then unescape or splitUnescaped; the order
 * matters because valueText leaves the escapes in place. Views and borrowed arrays point into the
 * caller's bytes along the way, so those bytes must stay alive and unchanged. The escape functions
 * at the end serve the opposite direction, from text to value.
 */
#include "vcard/ContentLine.h"

#include <QStringDecoder>
#include <optional>

#include "text/Utf8.h"

namespace vcard {
namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF", 3);

// The part of a line before its value: up to the first ":" outside double quotes.
qsizetype valueStart(QByteArrayView line) {
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    // An unclosed quote hides the colons after it, so such a line also ends here, as if it had
    // none.
    return -1;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QString decodeIn(QByteArrayView bytes, Charset charset) {
    if (charset == Charset::Utf8) return text::fromUtf8(bytes);
    QStringDecoder cp932("CP932", QStringConverter::Flag::Stateless);
    return cp932.decode(bytes);
}

// RFC 6868: "^n" is a line feed, "^'" a double quote and "^^" a caret inside a parameter value.
QString uncaret(const QString& text) {
    if (!text.contains(u'^')) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Past the end this is a null character, which matches none of the escapes, so a caret at
        // the end of the text is kept.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (text[i] == u'^' && (next == u'n' || next == u'N' || next == u'\'' || next == u'^')) {
            out += next == u'\'' ? QChar(u'"') : next == u'^' ? QChar(u'^') : QChar(u'\n');
            // Both characters are used up, so "^^n" gives a caret and an "n", not a caret and a
            // line feed.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool isEncodingName(const QByteArray& upper) {
    return upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "8BIT" || upper == "7BIT";
}

Parameter parameterOf(QByteArrayView text, Charset charset) {
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        const QByteArray upper = text.toByteArray().toUpper();
        // Only the test is made in capitals; the value keeps the letters of the file, so whoever
        // compares it must ignore case.
        return {isEncodingName(upper) ? QByteArray("ENCODING") : QByteArray("TYPE"), {QString::fromLatin1(text)}};
    }
    QByteArray raw = text.sliced(equals + 1).toByteArray();
    raw.replace('"', QByteArray());
    Parameter parameter{text.first(equals).toByteArray().trimmed().toUpper(), {}};
    // The carets are decoded last, after the quotes are removed and the commas split, so a quote
    // written as "^'" survives: "a^'b,c" in quotes gives a"b and c.
    for (const QString& value : decodeIn(raw, charset).split(u',')) parameter.values.append(uncaret(value));
    return parameter;
}

// The parameters between the name and the value, split at ";" outside double quotes.
QList<Parameter> parametersOf(QByteArrayView text, Charset charset) {
    QList<Parameter> parameters;
    bool quoted = false;
    qsizetype from = 0;
    // The loop runs one step past the end so that the last parameter is closed like the others. In
    // "TYPE=A;;B" the steps at 6 and 9 each append one, and the empty piece at 7 is skipped.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '"') quoted = !quoted;
        if (i < text.size() && (text[i] != ';' || quoted)) continue;
        if (i > from) parameters.append(parameterOf(text.sliced(from, i - from), charset));
        from = i + 1;
    }
    return parameters;
}

// Whether ENCODING names quoted-printable, so a line ending in "=" continues on the next line.
bool isQuotedPrintable(QByteArrayView line) {
    const qsizetype colon = valueStart(line);
    if (colon < 0) return false;
    const qsizetype nameEnd = line.first(colon).indexOf(';');
    if (nameEnd < 0) return false;
    // UTF-8 will do whatever the file's charset, since only an ASCII name is compared here.
    for (const Parameter& p : parametersOf(line.sliced(nameEnd + 1, colon - nameEnd - 1), Charset::Utf8))
        if (p.name == "ENCODING")
            for (const QString& value : p.values)
                if (value.trimmed().compare(u"QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The name in capitals without the spaces around it: the bytes of the line themselves when they are
// in capitals already, as names mostly are; otherwise a copy.
QByteArray upperName(QByteArrayView name) {
    name = name.trimmed();
    if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return QByteArray::fromRawData(name.data(), name.size());
    QByteArray upper(name.data(), name.size());
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// No value means the name is not one of these, which leaves valueText to ask Qt for a decoder.
std::optional<Charset> knownCharset(const QString& name) {
    const QString upper = name.trimmed().toUpper();
    if (upper == u"UTF-8" || upper == u"UTF8") return Charset::Utf8;
    for (const char* sjis : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "X-SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"})
        if (upper == QLatin1StringView(sjis)) return Charset::Cp932;
    return std::nullopt;
}

}  // namespace

// A line is handed on only once the next one shows that it does not continue, so take runs one
// line behind the reading, and once more after the loop for the last.
void forEachLogicalLine(QByteArrayView bytes, const std::function<void(QByteArrayView)>& take) {
    if (bytes.startsWith(kUtf8Bom)) bytes = bytes.sliced(kUtf8Bom.size());
    // A line of one physical line is handed on as a view into the bytes; only a folded line is
    // copied together.
    QByteArrayView single;
    QByteArray joined;
    bool have = false, isJoined = false;
    bool softBreak = false;  // the line so far ends in a quoted-printable soft line break
    auto current = [&] { return isJoined ? QByteArrayView(joined) : single; };
    auto join = [&](QByteArrayView more) {
        if (!isJoined) {
            joined.clear();
            joined.append(single);
            isJoined = true;
        }
        joined.append(more);
    };
    qsizetype at = 0;
    const qsizetype n = bytes.size();
    while (at < n) {
        qsizetype end = at;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const QByteArrayView physical = bytes.sliced(at, end - at);
        at = end;
        // CR is tried before LF, so CR LF counts as one line end.
        if (at < n && bytes[at] == '\r') ++at;
        if (at < n && bytes[at] == '\n') ++at;
        // This comes before the test for a fold: after a soft break the next line is taken whole,
        // with a leading space kept, and even an empty line is used up as the continuation.
        if (have && softBreak) {
            // Joining nothing moves the line into joined, so that its final "=" can be cut off
            // without touching the caller's bytes. "=41=" followed by "=42" becomes "=41=42".
            join({});
            joined.chop(1);
            joined.append(physical);
        } else if (have && !physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
            join(physical.sliced(1));
        } else if (!physical.empty()) {
            if (have) take(current());
            single = physical;
            have = true;
            isJoined = false;
        } else {
            // The line before stays open across an empty line: "NOTE:a", an empty line and " b"
            // give "NOTE:ab".
            continue;
        }
        const QByteArrayView line = current();
        // Worked out again after each physical line, as a continuation may itself end in "=". The
        // ending is tested first because it is cheap; the parameters must then be checked because
        // base64 padding also ends in "=" and must not swallow the next line.
        softBreak = line.endsWith('=') && isQuotedPrintable(line);
    }
    if (have) take(current());
}

std::vector<QByteArray> logicalLines(QByteArrayView bytes) {
    std::vector<QByteArray> lines;
    forEachLogicalLine(bytes, [&lines](QByteArrayView line) { lines.emplace_back(line.toByteArray()); });
    return lines;
}

bool Property::has(QByteArrayView parameter) const {
    for (const Parameter& p : parameters)
        if (p.name == parameter) return true;
    return false;
}

QStringList Property::values(QByteArrayView parameter) const {
    QStringList out;
    for (const Parameter& p : parameters)
        if (p.name == parameter) out += p.values;
    return out;
}

bool Property::hasType(QStringView type) const {
    // Trimmed because parameterOf keeps the spaces around a value.
    for (const QString& value : values("TYPE"))
        if (value.trimmed().compare(type, Qt::CaseInsensitive) == 0) return true;
    return false;
}

Property parseProperty(QByteArrayView line, Charset fileCharset) {
    Property property = parseBorrowed(line, fileCharset);
    // The name and value may still point into line; detaching gives them bytes of their own. The
    // group and the parameters are copies already.
    property.name.detach();
    property.value.detach();
    return property;
}

Property parseBorrowed(QByteArrayView line, Charset fileCharset) {
    Property property;
    const qsizetype colon = valueStart(line);
    if (colon < 0) return property;
    const QByteArrayView head = line.first(colon);
    qsizetype nameEnd = head.indexOf(';');
    if (nameEnd < 0) nameEnd = head.size();
    QByteArrayView name = head.first(nameEnd);
    // The dot is looked for only before the first ";", so one inside a parameter does not make a
    // group.
    if (const qsizetype dot = name.indexOf('.'); dot >= 0) {
        property.group = name.first(dot).toByteArray();
        name = name.sliced(dot + 1);
    }
    property.name = upperName(name);
    if (nameEnd < head.size()) property.parameters = parametersOf(head.sliced(nameEnd + 1), fileCharset);
    const QByteArrayView value = line.sliced(colon + 1);
    property.value = QByteArray::fromRawData(value.data(), value.size());
    return property;
}

QString valueText(const Property& property, Charset fileCharset) {
    QByteArray bytes = property.value;
    // Quoted-printable is undone before the charset is read, because one character may be spread
    // over several "=XX" groups. Other encodings are not undone: a BASE64 value comes back as its
    // base64 text.
    for (const QString& encoding : property.values("ENCODING")) {
        const QString upper = encoding.trimmed().toUpper();
        if (upper == u"QUOTED-PRINTABLE" || upper == u"QP") bytes = decodeQuotedPrintable(bytes);
    }
    const QStringList charsets = property.values("CHARSET");
    if (charsets.isEmpty()) return decodeIn(bytes, fileCharset);
    // The first CHARSET decides: the names known here, then those Qt can decode, and fileCharset
    // if neither fits.
    if (const std::optional<Charset> known = knownCharset(charsets.front())) return decodeIn(bytes, *known);
    QStringDecoder other(charsets.front().trimmed().toLatin1().constData(), QStringConverter::Flag::Stateless);
    return other.isValid() ? other.decode(bytes) : decodeIn(bytes, fileCharset);
}

QString unescape(QStringView text) {
    if (!text.contains(u'\\')) return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'n' || next == u'N') {
            out += u'\n';
        } else if (next == u',' || next == u';' || next == u':' || next == u'\\') {
            out += next;
        } else {
            out += c;
            continue;  // the next character is read on its own
        }
        // Skips the escaped character, so an escaped backslash followed by "n" gives a backslash
        // and an "n", not a line feed.
        ++i;
    }
    return out;
}

QString unescaped(const QString& text) {
    return text.contains(u'\\') ? unescape(text) : text;
}

QStringList splitUnescaped(QStringView text, QChar separator) {
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            // Steps over the escaped character so that it cannot separate. The split must come
            // before unescaping, which would make "\;" look like a real separator: "a\;b;c" gives
            // "a;b" and "c".
            ++i;
        } else if (text[i] == separator) {
            parts.append(unescape(text.sliced(from, i - from)));
            from = i + 1;
        }
    }
    // What follows the last separator is a part even when empty: "a;" gives "a" and "", and an
    // empty text gives one empty part.
    parts.append(unescape(text.sliced(std::min(from, text.size()))));
    return parts;
}

QString escape(QStringView text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u',' || c == u';') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            out += QStringLiteral("\\n");
            // Takes CR LF as one break, so it is not written as two.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString escaped(const QString& text) {
    // These must be the same characters that escape changes; one missing here would be written
    // unescaped whenever no other is present.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\\' || c == u',' || c == u';' || c == u'\r' || c == u'\n';
    });
    return plain ? text : escape(text);
}

QByteArray decodeQuotedPrintable(QByteArrayView bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Both digits must lie within the bytes, so a cut-off "=4" at the end is kept. "=C3" gives
        // 12 * 16 + 3 = 195. Soft line breaks are not handled here; forEachLogicalLine has joined
        // those lines before.
        if (bytes[i] == '=' && i + 2 < bytes.size() && hexDigit(bytes[i + 1]) >= 0 && hexDigit(bytes[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(bytes[i + 1]) * 16 + hexDigit(bytes[i + 2]));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

}  // namespace vcard

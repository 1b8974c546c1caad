/*
 * Reads WebDAV multistatus answers into plain structs and writes the XML bodies of the requests.
 * Parsing goes down one level per function: parseMultistatus hands each response to readResponse,
 * that hands each propstat to readPropstat, and that hands each property to readProp. Each reader
 * returns with the stream on the end tag of its own element, which the caller's
 * readNextStartElement loop relies on to find the next sibling. Malformed XML just ends these
 * loops, and parseMultistatus checks for it once at the end. Names are compared and passed in
 * davName's form, which writeProps splits again.
 */
#include "carddav/DavXml.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace carddav {
namespace {

QString nameOf(const QXmlStreamReader& xml) {
    return davName(xml.namespaceUri().toString(), xml.name().toString());
}

// Reads the element the reader stands on up to its end into prop.
void readProp(QXmlStreamReader& xml, DavProp& prop) {
    // Counts the open elements, the property itself included, so the loop ends exactly on the
    // property's own end tag.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                prop.elements << nameOf(xml);
                if (nameOf(xml) == davName(kDav, QStringLiteral("href"))) {
                    prop.hrefs << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                    // readElementText has already consumed the href's end tag, so its level is
                    // taken back here; otherwise the loop would read on past the property.
                    --depth;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                // Only text directly inside the property counts, not that of nested elements. It
                // is appended because the reader may deliver one text in several pieces, for
                // example around a CDATA section.
                if (depth == 1) prop.text += xml.text();
                break;
            default:
                break;
        }
    }
}

struct Propstat {
    QMap<QString, DavProp> props;
    int status = 0;
};

// The status may follow the properties it applies to, so both are collected up to the end tag and
// the caller decides whether to keep them.
Propstat readPropstat(QXmlStreamReader& xml) {
    Propstat ps;
    while (xml.readNextStartElement()) {
        const QString name = nameOf(xml);
        if (name == davName(kDav, QStringLiteral("prop"))) {
            while (xml.readNextStartElement()) {
                DavProp prop;
                const QString propName = nameOf(xml);
                readProp(xml, prop);
                ps.props.insert(propName, prop);
            }
        } else if (name == davName(kDav, QStringLiteral("status"))) {
            ps.status = statusOfLine(xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    return ps;
}

DavResponse readResponse(QXmlStreamReader& xml) {
    DavResponse r;
    while (xml.readNextStartElement()) {
        const QString name = nameOf(xml);
        if (name == davName(kDav, QStringLiteral("href"))) {
            r.href = xml.readElementText().trimmed();
        } else if (name == davName(kDav, QStringLiteral("status"))) {
            r.status = statusOfLine(xml.readElementText());
        } else if (name == davName(kDav, QStringLiteral("propstat"))) {
            const Propstat ps = readPropstat(xml);
            // Properties the server could not give are dropped here: with getetag under 200 and
            // address-data under 404, has() is true only for the first. A missing or unreadable
            // status is 0 and drops its group too.
            if (ps.status >= 200 && ps.status < 300)
                for (auto it = ps.props.begin(); it != ps.props.end(); ++it) r.props.insert(it.key(), it.value());
        } else {
            xml.skipCurrentElement();
        }
    }
    return r;
}

void writeProps(QXmlStreamWriter& w, const QStringList& props) {
    w.writeStartElement(kDav, QStringLiteral("prop"));
    for (const QString& p : props) {
        // For "{DAV:}getetag" close is 5, so the namespace is the 4 characters from index 1 and
        // the local name starts at 6.
        const qsizetype close = p.indexOf(u'}');
        w.writeEmptyElement(p.mid(1, close - 1), p.mid(close + 1));
    }
    w.writeEndElement();
}

// Every body declares both namespaces at the top, so the prefixes are the same in all of them.
template <typename Fill>
QByteArray document(const QString& ns, const QString& root, Fill fill) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Declared before the root is opened, so the writer puts both declarations on the root
    // element.
    w.writeNamespace(kDav, QStringLiteral("D"));
    w.writeNamespace(kCardDav, QStringLiteral("C"));
    w.writeStartElement(ns, root);
    fill(w);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

}  // namespace

QString davName(const QString& ns, const QString& local) {
    return u'{' + ns + u'}' + local;
}

int statusOfLine(const QString& line) {
    // The reason phrase is not needed: "HTTP/2 200" gives 200.
    static const QRegularExpression re(QStringLiteral("^\\s*HTTP/\\S+\\s+(\\d{3})"));
    const QRegularExpressionMatch m = re.match(line);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

Multistatus parseMultistatus(const QByteArray& body) {
    QXmlStreamReader xml(body);
    Multistatus ms;
    // An empty body has no start element and so fails here as well.
    if (!xml.readNextStartElement() || nameOf(xml) != davName(kDav, QStringLiteral("multistatus")))
        throw std::runtime_error("the server's answer is not a WebDAV multistatus");
    while (xml.readNextStartElement()) {
        const QString name = nameOf(xml);
        if (name == davName(kDav, QStringLiteral("response")))
            ms.responses << readResponse(xml);
        else if (name == davName(kDav, QStringLiteral("sync-token")))
            ms.syncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // The loops above stop the same way at an end tag and at an error, so without this check a
    // body cut off halfway would pass as a shorter list of responses.
    if (xml.hasError())
        throw std::runtime_error("the server's multistatus is not well-formed XML: " + xml.errorString().toStdString());
    return ms;
}

QByteArray propfindBody(const QStringList& props) {
    return document(kDav, QStringLiteral("propfind"), [&](QXmlStreamWriter& w) { writeProps(w, props); });
}

QByteArray syncCollectionBody(const QString& syncToken) {
    return document(kDav, QStringLiteral("sync-collection"), [&](QXmlStreamWriter& w) {
        w.writeTextElement(kDav, QStringLiteral("sync-token"), syncToken);
        // Level 1 asks for the direct members of the collection only, not for those of nested
        // ones.
        w.writeTextElement(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
        writeProps(w, {davName(kDav, QStringLiteral("getetag"))});
    });
}

QByteArray addressbookQueryBody() {
    return document(kCardDav, QStringLiteral("addressbook-query"),
                    [&](QXmlStreamWriter& w) { writeProps(w, {davName(kDav, QStringLiteral("getetag"))}); });
}

QByteArray multigetBody(const QStringList& hrefs) {
    return document(kCardDav, QStringLiteral("addressbook-multiget"), [&](QXmlStreamWriter& w) {
        writeProps(w, {davName(kDav, QStringLiteral("getetag")), davName(kCardDav, QStringLiteral("address-data"))});
        // The writer escapes the text, so an href with "&" in it still gives well-formed XML.
        for (const QString& h : hrefs) w.writeTextElement(kDav, QStringLiteral("href"), h);
    });
}

}  // namespace carddav

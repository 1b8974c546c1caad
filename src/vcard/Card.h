#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vcard {

enum class Version { V21, V30, V40 };

/// The text of each file line that has no CHARSET of its own: vCard 3.0 and 4.0 files are UTF-8,
/// a vCard 2.1 file from a Japanese phone is often Shift_JIS (read as CP932, its superset).
enum class Charset { Utf8, Cp932 };

struct Phone {
    enum class Kind { Cell, Voice, Fax };
    Kind kind = Kind::Voice;
    QString number;
    bool operator==(const Phone&) const = default;
};

/// The parts of ADR that this program keeps; the post office box is left out.
struct PostalAddress {
    QString extended;  // a building, a room
    QString street;
    QString locality;
    QString region;
    QString postalCode;
    QString country;
    bool operator==(const PostalAddress&) const = default;
};

/// One vCard as this program sees it. Texts are unescaped and decoded; an absent value is empty.
struct Card {
    Version version = Version::V40;
    QString uid;
    /// FN.
    QString formattedName;
    /// The first two parts of N.
    QString familyName;
    QString givenName;
    /// The reading of the name, whole (family first): from X-PHONETIC-LAST-NAME and
    /// X-PHONETIC-FIRST-NAME, else SORT-STRING, else SORT-AS on N, else SOUND;X-IRMC-N.
    QString reading;
    /// Every EMAIL, in file order, without those of linkedEmails.
    QStringList emails;
    /// E-mail addresses of the detail record linked to the address. The writer marks them with the
    /// parameter X-PELLUND-LINKED so that reading our own export back does not make each of them a
    /// second address; other programs see an ordinary EMAIL.
    QStringList linkedEmails;
    /// CATEGORIES, every value of every CATEGORIES line in order: each a folder path in which "\"
    /// separates the levels.
    QStringList folders;
    QList<Phone> phones;
    QList<PostalAddress> addresses;
    /// ORG, its parts joined by a space, and NOTE (the first of each).
    QString organization;
    QString note;
    bool operator==(const Card&) const = default;
};

/// The name shown for a card: FN, else the family and given names of N joined by a space.
QString nameOf(const Card& card);

/// Splits a text at its first space (U+0020): a reading into the phonetic family and given names, a
/// name into N's family and given names. Without a space the whole text is the family part and
/// hasGiven is false, so joinAtSpace() gives every text back exactly.
struct SpaceSplit {
    QString family;
    QString given;
    bool hasGiven = false;
};
SpaceSplit splitAtSpace(const QString& text);
QString joinAtSpace(const SpaceSplit& split);

}  // namespace vcard

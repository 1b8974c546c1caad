/*
 * Turns the selected entries into one line for the clipboard, or into a message when there is
 * nothing to copy or no delimiter to part the entries. copyText makes those checks, then joins
 * what entryText gives for each entry, and entryText quotes names through displayName. No state is
 * kept.
 */
#include "recipients/CopyText.h"

namespace recipients {

QString displayName(const QString& name) {
    static const QString kSpecials = QStringLiteral(",;\"()<>@:\\[]");
    bool special = false;
    for (QChar c : name) {
        if (kSpecials.contains(c)) {
            special = true;
            break;
        }
    }
    if (!special) return name;
    QString quoted;
    quoted.reserve(name.size() + 4);
    quoted += u'"';
    for (QChar c : name) {
        if (c == u'"' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

QString entryText(const SelectionEntry& entry, bool addressOnly) {
    if (addressOnly) return entry.address;
    return displayName(entry.name) + QStringLiteral(" <") + entry.address + QStringLiteral("> ");
}

CopyOutcome copyText(const std::vector<SelectionEntry>& entries, const QString& delimiter, bool addressOnly) {
    if (entries.empty()) return {{}, kNothingSelected};
    // One entry needs no delimiter; two or more without one would run together.
    if (entries.size() >= 2 && delimiter.isEmpty()) return {{}, kNoDelimiter};
    // The empty case has returned above, so size() - 1 cannot wrap. The 6 covers " <", "> " and
    // two possible quotes; escaped characters may need more, and the text then simply grows.
    qsizetype length = delimiter.size() * static_cast<qsizetype>(entries.size() - 1);
    for (const SelectionEntry& e : entries) length += e.address.size() + (addressOnly ? 0 : e.name.size() + 6);
    QString text;
    text.reserve(length);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += delimiter;
        text += entryText(entries[i], addressOnly);
    }
    return {text, {}};
}

}  // namespace recipients

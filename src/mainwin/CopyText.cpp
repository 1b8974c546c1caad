/*
 * Joins the selected entries, in the order given, into one text, or returns an empty text with a
 * message when nothing is selected or a needed delimiter is missing.
 */
#include "mainwin/CopyText.h"

namespace mainwin {

CopyOutcome copyText(const std::vector<SelectionEntry>& entries, const QString& delimiter, bool addressOnly) {
    if (entries.empty()) return {{}, kNothingSelected};
    // One entry needs no delimiter; two or more without one would run together.
    if (entries.size() >= 2 && delimiter.isEmpty()) return {{}, kNoDelimiter};
    // The empty case has already returned, so size() - 1 cannot wrap around; one entry counts no
    // delimiter.
    qsizetype length = delimiter.size() * static_cast<qsizetype>(entries.size() - 1);
    // The 4 is the two characters before the address plus the two after it.
    for (const SelectionEntry& e : entries) length += e.address.size() + (addressOnly ? 0 : e.name.size() + 4);
    QString text;
    text.reserve(length);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += delimiter;
        const SelectionEntry& e = entries[i];
        if (addressOnly) {
            text += e.address;
        } else {
            text += e.name;
            text += QStringLiteral(" <");
            text += e.address;
            text += QStringLiteral("> ");
        }
    }
    return {text, {}};
}

}  // namespace mainwin

#pragma once

#include <QString>
#include <vector>

#include "book/Selection.h"

namespace recipients {

/// One entry of the selection as the copy sees it: the name and address copied from the list
/// when the address was moved.
using book::SelectionEntry;

/// Shown when the copy button finds nothing selected.
inline const QString kNothingSelected = QStringLiteral("メールアドレスが設定されていません。\n設定してください。");
/// Shown when two or more entries would run together for want of a delimiter.
inline const QString kNoDelimiter =
    QStringLiteral("メールアドレスが複数設定されています。\n区切り記号を入力してください");

/// What the copy button does with the selection: a line for the clipboard, or the message that
/// says why there is none.
struct CopyOutcome {
    QString text;
    QString message;
    bool copied() const { return message.isEmpty(); }
};

/// The name as a mail program reads a display name: as it is, or, when it holds a character that
/// would split or end the recipient (a comma, a semicolon, a quote, a backslash, one of ( ) < > @ :
/// [ ]), as a quoted string with its quotes and backslashes escaped, so "Yamada, Taro" stays one
/// recipient.
QString displayName(const QString& name);

/// One entry as it stands in the copy line: "name <address> ", or the address alone.
QString entryText(const SelectionEntry& entry, bool addressOnly);

/// The clipboard line for the entries in the order of selection: each entry as
/// "name <address> " with the name as displayName gives it (or the address alone when addressOnly), the delimiter
/// standing only between two entries.
CopyOutcome copyText(const std::vector<SelectionEntry>& entries, const QString& delimiter, bool addressOnly);

}  // namespace recipients

#pragma once

#include <QString>
#include <vector>

#include "recipients/CopyText.h"

namespace recipients {

/// The header the selection's recipients go into.
enum class RecipientField { To, Cc, Bcc };

/// Mail handlers refuse or cut longer URLs; a selection that needs more goes by the clipboard.
constexpr qsizetype kMailUrlLimit = 2000;

/// Shown when the selection's URL would be longer than the handlers take; Yes copies instead.
QString mailUrlTooLong(qsizetype length);
/// Shown when the desktop has no mail program to open the URL with.
inline const QString kNoMailProgram =
    QStringLiteral("メールソフトを開けませんでした。\nメールソフトが設定されているか確認してください。");

/// The mailto: URL that opens a new mail with the entries as recipients of field: each entry as
/// "name <address>" with the name as displayName gives it (the address alone when addressOnly, or
/// when the name is blank), joined by commas, UTF-8 and percent-encoded as a header value.
QString mailUrl(const std::vector<SelectionEntry>& entries, RecipientField field, bool addressOnly);

}  // namespace recipients

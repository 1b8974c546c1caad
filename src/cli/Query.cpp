/*
 * Answers an address query from the data file without changing it. The file is opened read-only,
 * with the start-up password if its key marker calls for one; the address index is then searched,
 * and the matches are written as tab-separated lines. Failures on the way to an open database end
 * as a QueryFailure in the user's language.
 */
#include "cli/Query.h"

#include <QFile>

#include "addrindex/AddressIndex.h"
#include "session/DataFiles.h"
#include "session/PasswordDigest.h"
#include "session/ProtectedFile.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/Settings.h"
#include "tree/FolderPath.h"

namespace cli {
namespace {

using session::Language;

// Replaces character by character, so the length stays the same and a CR LF pair becomes two
// spaces.
QString inOneField(QStringView value) {
    QString field = value.toString();
    for (QChar& c : field)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return field;
}

// Both texts are built by the caller and one is dropped. Since this never returns, callers need no
// return or break after it.
[[noreturn]] void fail(Language language, const QString& japanese, const QString& english) {
    throw QueryFailure((language == Language::Japanese ? japanese : english).toStdString());
}

// No password at all and a wrong one are told apart: only the first points the user to
// --password-fd. An empty text counts as typed and is tried.
std::unique_ptr<store::Database> openProtected(const QString& dir,
                                               const std::function<std::optional<QString>()>& password,
                                               Language language) {
    std::optional<QString> typed = password();
    if (!typed)
        fail(language,
             QStringLiteral("起動パスワードを読めませんでした（端末がなければ --password-fd を使ってください）"),
             QStringLiteral("cannot read the start-up password (without a terminal, use --password-fd)"));
    session::PasswordOpen opened = session::openWithPassword(dir, *typed, /*readOnly=*/true);
    // Wiped before the result is looked at, so the typed text is also gone when fail throws.
    session::wipe(*typed);
    if (!opened.db)
        fail(language, QStringLiteral("起動パスワードが違います"), QStringLiteral("wrong start-up password"));
    return std::move(opened.db);
}

}  // namespace

// The index is made for this one call and must catch up with the database before it is asked. An
// empty text lists every entry instead of searching.
std::vector<QueryMatch> findAddresses(store::Database& db, const QString& text) {
    addrindex::AddressIndex index(db);
    index.catchUp();
    const std::vector<addrindex::EntryNo> found = text.isEmpty() ? index.all({}) : index.matching(text, {});
    std::vector<QueryMatch> matches;
    matches.reserve(found.size());
    for (addrindex::EntryNo e : found) {
        matches.push_back({index.address(e).toString(), index.name(e).toString(),
                           tree::folderSetPaths(index.folderSet(e).toString()).join(QStringLiteral(", "))});
    }
    return matches;
}

// The markers are filled by number, not by place: two matches for sato give "2 found for 'sato'"
// although %2 stands first. The heading is written even without matches.
QString muttAnswer(const std::vector<QueryMatch>& matches, const QString& text, Language language) {
    QString out =
        language == Language::Japanese
            ? QStringLiteral("Pellund: 「%1」に一致するアドレス %2 件\n").arg(inOneField(text)).arg(matches.size())
            : QStringLiteral("Pellund: %2 found for '%1'\n").arg(inOneField(text)).arg(matches.size());
    for (const QueryMatch& m : matches) {
        // An empty name still gets its tabs, so the folders stay in the third field.
        out += inOneField(m.address) + u'\t' + inOneField(m.name) + u'\t' + inOneField(m.folders) + u'\n';
    }
    return out;
}

std::unique_ptr<store::Database> openForQuery(const QString& dir,
                                              const std::function<std::optional<QString>()>& password,
                                              Language language) {
    const QString path = session::dataFilePath(dir);
    if (!QFile::exists(path))
        fail(language, QStringLiteral("データファイル「%1」がありません").arg(path),
             QStringLiteral("there is no data file %1").arg(path));
    // The marker is read inside the try as well, so a store error there is reported like one from
    // opening. A QueryFailure thrown by fail is not a store::Error and passes both handlers
    // unchanged.
    try {
        switch (session::dataFileMarker(dir).state) {
            case session::KeyMarker::State::Found:
                return openProtected(dir, password, language);
            // A damaged marker ends the query; the file is not tried as one without a password.
            case session::KeyMarker::State::Damaged:
                fail(language, QStringLiteral("「%1」が壊れています").arg(session::keyMarkerPath(path)),
                     QStringLiteral("the key marker %1 is damaged").arg(session::keyMarkerPath(path)));
            case session::KeyMarker::State::Missing:
                break;
        }
        return session::openDataFileReadOnly(dir);
    } catch (const store::SettingsFileError& e) {
        // The Japanese text is cut to its first line.
        fail(language, session::settingsFileMessage(e).section(u'\n', 0, 0), QString::fromUtf8(e.what()));
    } catch (const store::Error& e) {
        fail(language,
             QStringLiteral("データファイル「%1」を読めませんでした。%2").arg(path, session::failureCause(dir, e)),
             QStringLiteral("cannot read the data file %1: %2").arg(path, store::errorText(e)));
    }
}

}  // namespace cli

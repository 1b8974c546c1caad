/*
 * Escapes the text first and adds the bare % afterwards, so only the added signs act as wildcards:
 * likeBegins("5%") gives 5\%%.
 */
#include "store/Like.h"

namespace store {

QString likeEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out;
}

QString likeBegins(const QString& text) {
    return likeEscape(text) + u'%';
}

QString likeContains(const QString& text) {
    return u'%' + likeEscape(text) + u'%';
}

}  // namespace store

/*
 * Builds LIKE patterns by putting a backslash before each backslash, percent and underscore, then
 * adding % wildcards around the text: startsWith("5%") gives 5\%%.
 */
#include "core/common/like_pattern.h"

namespace LikePattern {

namespace {

QString escaped(const QString& text)
{
    QString pattern;
    pattern.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') {
            pattern += u'\\';
        }
        pattern += c;
    }
    return pattern;
}

}  // namespace

QString startsWith(const QString& text)
{
    return escaped(text) + u'%';
}

QString contains(const QString& text)
{
    return u'%' + escaped(text) + u'%';
}

}  // namespace LikePattern

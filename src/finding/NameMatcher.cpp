#include "finding/NameMatcher.h"

#include <QTextBoundaryFinder>
#include <optional>

namespace {
// Whether a user-perceived character starts at `position` of `text`. Between two ASCII
// characters there always is one (but for CR LF); elsewhere the Unicode rules decide.
bool isCharacterBoundary(const QString &text, qsizetype position, std::optional<QTextBoundaryFinder> &finder)
{
    if (position == 0 || position == text.size())
        return true;
    const char16_t before = text[position - 1].unicode();
    const char16_t after = text[position].unicode();
    if (before < 0x80 && after < 0x80)
        return !(before == u'\r' && after == u'\n');
    if (!finder)
        finder.emplace(QTextBoundaryFinder::Grapheme, text);
    finder->setPosition(position);
    return finder->isAtBoundary();
}
} // namespace

NameMatcher::NameMatcher(const QString &searchText) : m_search(comparable(searchText))
{
}

bool NameMatcher::matches(const QString &comparableName) const
{
    if (m_search.isEmpty())
        return true;
    if (comparableName.isNull() || comparableName.size() < m_search.size())
        return false;
    std::optional<QTextBoundaryFinder> finder;
    for (qsizetype at = comparableName.indexOf(m_search); at >= 0; at = comparableName.indexOf(m_search, at + 1)) {
        if (isCharacterBoundary(comparableName, at, finder)
            && isCharacterBoundary(comparableName, at + m_search.size(), finder))
            return true;
    }
    return false;
}

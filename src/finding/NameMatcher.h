#pragma once

#include <QString>

// Whether a friend's name contains the search text: case-sensitive, the same in every
// locale, and with canonically equivalent texts treated as equal (a precomposed "é" and
// "e" followed by a combining acute accent are the same letter). A match covers whole
// user-perceived characters, so "e" is not found inside "é", nor a combining mark alone
// inside an accented letter. The search text is taken literally: no character has a
// special meaning.
class NameMatcher
{
public:
    explicit NameMatcher(const QString &searchText);

    // The form both sides are compared in (canonical decomposition). Lists that match
    // often keep their names in this form.
    static QString comparable(const QString &text) { return text.normalized(QString::NormalizationForm_D); }

    bool matchesEverything() const { return m_search.isEmpty(); }
    // `comparableName` is a name in `comparable` form; a null name is no name.
    bool matches(const QString &comparableName) const;

private:
    QString m_search;
};

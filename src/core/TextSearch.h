#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

// The switches of a search.
struct SearchOptions
{
    bool caseSensitive = false;
    bool wholeWord = false;
    bool regularExpression = false;

    bool operator==(const SearchOptions &) const = default;
};

// One match: where it starts and how long it is, in UTF-16 units of the searched text.
struct SearchMatch
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
    bool operator==(const SearchMatch &) const = default;
};

// A compiled search over a whole text. Plain text and regular expressions go through the same
// engine (PCRE2 with JIT); a regular expression keeps the ECMAScript forms users know, ^ and $
// match at every line end (CR, LF or CR LF) and . never eats a line end.
class TextSearch
{
public:
    TextSearch() = default;
    TextSearch(const QString &pattern, SearchOptions options);

    bool isEmpty() const { return m_pattern.isEmpty(); }
    // False for a regular expression that does not compile; errorString() says why.
    bool isValid() const { return !isEmpty() && m_regex.isValid(); }
    QString errorString() const;
    const QString &pattern() const { return m_pattern; }
    SearchOptions options() const { return m_options; }

    // The first match that starts at `from` or later and ends by `to` (-1: the text's end).
    // An empty match right at `from` is passed over, so repeating a search always moves on.
    std::optional<SearchMatch> findNext(const QString &text, qsizetype from,
                                        qsizetype to = -1) const;
    // The last match that starts before `before` and not before `floor`, ending by `to`.
    std::optional<SearchMatch> findPrevious(const QString &text, qsizetype before,
                                            qsizetype floor = 0, qsizetype to = -1) const;
    // How many matches lie within from..to (-1: the text's end).
    qsizetype count(const QString &text, qsizetype from = 0, qsizetype to = -1) const;
    // The matches within from..to, at most `cap` of them (highlighting what is on screen).
    QList<SearchMatch> matches(const QString &text, qsizetype from, qsizetype to,
                               qsizetype cap) const;
    // Whether text[match] is exactly one match (the current selection, before 替换).
    bool matchesExactly(const QString &text, SearchMatch match) const;

    // The text that replaces `match`: in regex mode $1, \1, $&, $<name> and \n \t \r are
    // expanded; plain text goes in as typed.
    QString replacementFor(const QString &text, SearchMatch match,
                           const QString &replacement) const;

    struct ReplaceAll
    {
        qsizetype count = 0;
        SearchMatch span; // the part of the text that changes: first match start to last end
        QString replaced; // the new text of that span
    };
    // Every match within from..to replaced, built in one pass.
    ReplaceAll replaceAll(const QString &text, const QString &replacement, qsizetype from = 0,
                          qsizetype to = -1) const;

private:
    struct Part
    {
        QString literal;
        int group = -1; // >= 0: a captured group instead of the literal
        QString groupName;
    };
    QList<Part> compileReplacement(const QString &replacement) const;
    static void appendParts(QString &out, const QList<Part> &parts,
                            const QRegularExpressionMatch &match);

    QString m_pattern;
    SearchOptions m_options;
    QRegularExpression m_regex;
    int m_prefixLength = 0; // what we put before the user's pattern, for error offsets
};

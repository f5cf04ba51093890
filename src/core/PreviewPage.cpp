/*
 * Prepares a page for the preview and decides which addresses that preview may load.
 * withAspPlaceholders() runs once over the text with a small state machine (text, tag, comment,
 * raw element) and replaces or drops the ASP blocks according to the state they stand in.
 * pageUrl() and localFile() convert between a document's path and its address under the preview's
 * scheme. mayLoad() turns such an address back into a file and applies the folder rule for file:
 * to it.
 */
#include "core/PreviewPage.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

// The element whose text is not markup, if `lt` opens one ("script", "style"), else empty.
QString rawTextElement(QStringView html, qsizetype lt)
{
    for (const QString &name : {u"script"_s, u"style"_s, u"textarea"_s, u"xmp"_s}) {
        const QStringView rest = html.mid(lt + 1);
        if (rest.startsWith(name, Qt::CaseInsensitive)) {
            // The name must end here, or "<scripts>" would be taken for a script. An end tag has
            // "/" after the "<", so it matches none of the names and leads back to plain text.
            const qsizetype after = lt + 1 + name.size();
            if (after >= html.size() || html[after] == u'>' || html[after].isSpace() ||
                html[after] == u'/')
                return name;
        }
    }
    return {};
}

} // namespace

namespace PreviewPage {

QString withAspPlaceholders(QStringView html)
{
    QString out;
    out.reserve(html.size() + html.size() / 8);
    enum class State
    {
        Text,
        Tag,
        Comment,
        Raw
    };
    State state = State::Text;
    // The quote that opened the attribute value being read; null outside a value.
    QChar quote;
    QString rawEnd; // "</script" while inside a script
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        // Tested before the state, so a block is recognised anywhere and its contents do not touch
        // the state. In <a href="<%= "x" %>"> the inner quotes are jumped over and the value is
        // still open after the block.
        if (html.mid(i).startsWith(u"<%")) {
            const qsizetype close = html.indexOf(u"%>", i + 2);
            // A block without "%>" takes the rest of the page.
            const qsizetype end = close < 0 ? n : close + 2;
            const QStringView code = html.mid(i + 2, (close < 0 ? n : close) - i - 2);
            if (state == State::Text && !code.startsWith(u'@')) {
                const bool output = code.startsWith(u'=');
                QStringView shown = (output ? code.mid(1) : code).trimmed();
                // Cut before escaping, so that the 40 characters are those of the code and an
                // entity such as &lt; is not split.
                const bool cut = shown.size() > 40;
                if (cut)
                    shown = shown.left(40);
                out += u"<span class=\"pagewick-asp\" style=\"display:inline-block;"
                       "font:11px monospace;color:#663300;background:#fff0c0;"
                       "border:1px dashed #cc9933;padding:0 2px\" title=\"ASP\">&lt;%"_s +
                       (output ? u"= "_s : u" "_s) + escaped(shown) + (cut ? u"…"_s : QString()) +
                       u" %&gt;</span>"_s;
            }
            i = end;
            continue;
        }
        const QChar c = html[i];
        switch (state) {
        case State::Text:
            if (c == u'<') {
                if (html.mid(i).startsWith(u"<!--")) {
                    state = State::Comment;
                    out += u"<!--"_s;
                    i += 4;
                    continue;
                }
                // A "<" followed by anything else, as in "a < b", stays text.
                if (i + 1 < n &&
                    (html[i + 1].isLetter() || html[i + 1] == u'/' || html[i + 1] == u'!')) {
                    // Settled when the tag opens and used when its ">" is met. It holds the bare
                    // name, without "</".
                    rawEnd = rawTextElement(html, i);
                    state = State::Tag;
                    quote = QChar();
                }
            }
            break;
        case State::Tag:
            // Inside quotes a ">" is part of the value and does not end the tag.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                state = rawEnd.isEmpty() ? State::Text : State::Raw;
            }
            break;
        case State::Comment:
            if (html.mid(i).startsWith(u"-->")) {
                out += u"-->"_s;
                i += 3;
                state = State::Text;
                continue;
            }
            break;
        case State::Raw:
            if (c == u'<' && html.mid(i + 1).startsWith(u'/') &&
                html.mid(i + 2).startsWith(rawEnd, Qt::CaseInsensitive)) {
                // Cleared so that the ">" of the end tag leads to Text and not back to Raw.
                rawEnd.clear();
                state = State::Tag;
            }
            break;
        }
        out += c;
        ++i;
    }
    return out;
}

QUrl pageUrl(const QString &documentPath)
{
    QUrl url;
    url.setScheme(QString::fromUtf16(Scheme));
    // setPath() takes decoded text, so a "%" in a file name stands for itself, and path() in
    // localFile() gives the same name back.
    url.setPath(documentPath.isEmpty() ? u"/"_s : QFileInfo(documentPath).absoluteFilePath());
    return url;
}

QString localFile(const QUrl &url)
{
    if (url.scheme().compare(QString::fromUtf16(Scheme), Qt::CaseInsensitive) != 0 ||
        !url.path().startsWith(u'/'))
        return {};
    return QDir::cleanPath(url.path());
}

bool mayLoad(const QUrl &url, const QString &folder, bool allowOutside)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringView(Scheme)) {
        // The page's neighbours, by the same rule as file:, but only for a saved page.
        const QString file = localFile(url);
        // For an unsaved document this refuses even with `allowOutside`, which a plain file:
        // address would pass.
        return !folder.isEmpty() && !file.isEmpty() &&
               mayLoad(QUrl::fromLocalFile(file), folder, allowOutside);
    }
    if (scheme == u"data" || scheme == u"blob")
        return true;
    if (scheme == u"about")
        return url.path() == u"blank" || url.path() == u"srcdoc";
    if (scheme == u"file") {
        if (allowOutside)
            return true;
        if (folder.isEmpty())
            return false;
        // Both sides are compared in canonical form, with symlinks resolved, so a link inside the
        // folder that points elsewhere counts as outside.
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty())
            return false;
        // A file that does not exist cannot leak anything; its folder decides.
        const QFileInfo target(QDir::cleanPath(url.toLocalFile()));
        QString path = target.canonicalFilePath();
        if (path.isEmpty()) {
            const QString parent = target.absoluteDir().canonicalPath();
            if (parent.isEmpty())
                return false;
            path = parent + u'/' + target.fileName();
        }
        // The added "/" keeps /a/site2 from passing as part of /a/site. A root that already ends
        // in "/" gets no second one, as no path would begin with that.
        return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
    }
    return allowOutside && (scheme == u"http" || scheme == u"https" || scheme == u"ftp" ||
                            scheme == u"ws" || scheme == u"wss");
}

} // namespace PreviewPage

#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// What the live preview shows and what it may load, apart from the browser engine.
namespace PreviewPage {

// The page with its ASP blocks made visible instead of run: in the text, "<%= x %>" and
// "<% x %>" become small marked placeholders showing the code; inside a tag, a script, a
// style or a comment they are dropped, so attributes and scripts stay well formed. Page
// directives ("<%@ ... %>") are dropped everywhere.
QString withAspPlaceholders(QStringView html);

// The class the placeholders carry.
inline constexpr char16_t PlaceholderClass[] = u"pagewick-asp";

// The preview shows the page, and reads the files beside it, under a scheme of its own: a page
// of any size loads (inline data stops at 2 MB) and relative links resolve as on disk.
inline constexpr char16_t Scheme[] = u"pagewick-preview";

// The address the page of the document saved at `documentPath` is shown under; an unsaved
// document gets an address in no folder.
QUrl pageUrl(const QString &documentPath);

// The local file an address of the preview's scheme stands for; empty for any other address.
QString localFile(const QUrl &url);

// Whether the preview may load `url`. Inline data (data:, blob:, about:blank) always; files
// inside `folder` (after resolving "..", symlinks), under file: or the preview's scheme, always;
// other files and anything from the network only when `allowOutside`. An empty folder means an
// unsaved document.
bool mayLoad(const QUrl &url, const QString &folder, bool allowOutside);

} // namespace PreviewPage

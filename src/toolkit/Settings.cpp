/*
 * Keeps the program's settings in an ini file, or in memory alone when the path is empty; load()
 * and store() are the only two places that know which. Switches and numbers are stored as text,
 * and the typed getters parse them strictly, so a missing or unreadable value turns into a default
 * or an empty optional. store() emits changed(key) only when the new value differs from the one
 * held. The destructor calls sync(), which can also be called earlier to learn whether the file
 * could be written.
 */
#include "toolkit/Settings.h"

#include "core/RecentList.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

namespace Key {
// These names are part of the file's format: after a rename, values saved under the old key are no
// longer found. The part before the slash becomes the section in the ini file.
const QString FontName = u"editor/fontName"_s;
const QString FontSize = u"editor/fontSize"_s;
const QString FontBold = u"editor/bold"_s;
const QString FontItalic = u"editor/italic"_s;
const QString FontUnderline = u"editor/underline"_s;
const QString FontStrikeOut = u"editor/strikeOut"_s;
const QString TextColour = u"editor/textColour"_s;
const QString Background = u"editor/background"_s;
const QString WindowRect = u"window/rect"_s;
const QString WindowMaximised = u"window/maximised"_s;
const QString LastFolder = u"files/lastFolder"_s;
const QString RecentFiles = u"files/recent"_s;
const QString FindHistory = u"find/history"_s;
const QString ReplaceHistory = u"find/replaceHistory"_s;
const QString PreviewAllowsOutside = u"preview/allowOutside"_s;
const QString MarkupPreviewShown = u"dialogs/markupPreview"_s;
const QString TabBarAlwaysShown = u"tabs/alwaysShowBar"_s;
const QString OpenInNewTab = u"tabs/openInNewTab"_s;
const QString RestoreSession = u"session/restore"_s;
const QString CompletionOpensItself = u"editing/completionOpensItself"_s;
const QString CloseTags = u"editing/closeTags"_s;
const QString SessionFiles = u"session/files"_s;
const QString SessionPlaces = u"session/places"_s;
const QString SessionCurrent = u"session/current"_s;
const QString SiteFolder = u"site/folder"_s;
const QString RecentSites = u"site/recent"_s;
const QString SitePanelShown = u"site/panelShown"_s;
const QString SiteWebFilesOnly = u"site/webFilesOnly"_s;
const QString PairMarking = u"editor/markPairs"_s;
const QString Folding = u"editor/folding"_s;
} // namespace Key

// Ignores case and outer spaces, so " TRUE " and "1" both mean true. Anything else, such as "yes",
// "2" or a missing key, gives nullopt and leaves the default to the caller.
std::optional<bool> readBool(const QVariant &value)
{
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return std::nullopt;
}

// Reads by way of text, so it takes a stored number and a stored string alike. Empty text, "12px"
// and a number too large for an int all give nullopt.
std::optional<int> readInt(const QVariant &value)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// A list as QSettings gives it back: a one-entry list reads back as a plain string.
QStringList asList(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() == QMetaType::QString)
        return QStringList{value.toString()};
    // A missing key gives an invalid variant, which ends up here as an empty list.
    return {};
}

std::optional<QColor> readColour(const QVariant &value)
{
    // Only #rrggbb: the form we write.
    const QString text = value.toString().trimmed();
    // The length test is needed because fromString() also takes colour names and other # forms,
    // such as #rgb and #aarrggbb. A text like "#12g456" passes it and is then refused by isValid()
    // below.
    if (text.size() != 7 || !text.startsWith(u'#'))
        return std::nullopt;
    const QColor colour = QColor::fromString(text);
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

} // namespace

QString Settings::defaultPath()
{
    // The generic location does not include an application's name, so the folder is spelled out in
    // the next line.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(u"Pagewick/Pagewick.ini"_s);
}

// With an empty path m_file stays null. Values then last only as long as this object, and sync()
// has nothing to do and reports success.
Settings::Settings(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
    if (path.isEmpty())
        return;
    m_file = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // A file QSettings cannot parse is put aside (as .bad, for whoever wants to look) and a
    // fresh one starts from the defaults: QSettings would not write over it.
    if (m_file->status() == QSettings::FormatError) {
        // Let go before the file is moved, so that no older object is still tied to this path when
        // the new one opens it.
        m_file.reset();
        const QString aside = path + u".bad"_s;
        // QFile::rename() does not replace an existing file, so an earlier .bad has to go first.
        QFile::remove(aside);
        // If the file cannot be moved it is deleted, so that the new QSettings does not meet the
        // same unreadable text.
        if (!QFile::rename(path, aside))
            QFile::remove(path);
        m_file = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
}

Settings::~Settings()
{
    sync();
}

bool Settings::sync()
{
    if (!m_file)
        return true;
    m_file->sync();
    // A format complaint comes from reading back lines we never understood; what we wrote is
    // written all the same.
    return m_file->status() != QSettings::AccessError;
}

// A key that was never stored gives an invalid QVariant, which the getters turn into their
// defaults.
QVariant Settings::load(const QString &key) const
{
    if (m_file)
        return m_file->value(key);
    return m_memory.value(key);
}

void Settings::store(const QString &key, const QVariant &value)
{
    // The comparison heeds the type. A value read from the ini file is a string, so the setters
    // pass numbers and switches as text; an int would differ from its own saved form after a
    // restart and emit changed() for nothing.
    if (load(key) == value)
        return;
    if (m_file)
        m_file->setValue(key, value);
    else
        m_memory.insert(key, value);
    emit changed(key);
}

QStringList Settings::loadList(const QString &key, qsizetype cap) const
{
    const QVariant value = load(key);
    QStringList list;
    if (value.metaType().id() == QMetaType::QStringList)
        list = value.toStringList();
    else if (value.metaType().id() == QMetaType::QString)
        list = QStringList{value.toString()}; // a one-entry list reads back as a plain string
    // Cleaned before it is cut, so that blanks and repeats use up no places. With a cap of 3, the
    // list a, blank, a, b, c gives a, b, c; cutting first would leave only a.
    list.removeAll(QString());
    list.removeDuplicates();
    if (list.size() > cap)
        list.resize(cap);
    return list;
}

std::optional<CharFormat> Settings::editorFormat() const
{
    const QString name = load(Key::FontName).toString();
    const std::optional<int> size = readInt(load(Key::FontSize));
    // A name and a size from 1 to 400 are required, and without both there is no format at all.
    // The style switches and the colour fall back one by one instead.
    if (name.isEmpty() || !size || *size < 1 || *size > 400)
        return std::nullopt;
    CharFormat format;
    format.fontName = name;
    format.pointSize = *size;
    format.bold = readBool(load(Key::FontBold)).value_or(false);
    format.italic = readBool(load(Key::FontItalic)).value_or(false);
    format.underline = readBool(load(Key::FontUnderline)).value_or(false);
    format.strikeOut = readBool(load(Key::FontStrikeOut)).value_or(false);
    // A missing or unreadable colour becomes an invalid QColor, so callers must check isValid()
    // before they use it.
    format.colour = readColour(load(Key::TextColour)).value_or(QColor());
    return format;
}

void Settings::setEditorFormat(const CharFormat &format)
{
    store(Key::FontName, format.fontName);
    store(Key::FontSize, QString::number(format.pointSize));
    store(Key::FontBold, format.bold ? u"true"_s : u"false"_s);
    store(Key::FontItalic, format.italic ? u"true"_s : u"false"_s);
    store(Key::FontUnderline, format.underline ? u"true"_s : u"false"_s);
    store(Key::FontStrikeOut, format.strikeOut ? u"true"_s : u"false"_s);
    // name() gives #rrggbb, the one form readColour() takes back, so any alpha is lost. An invalid
    // colour writes nothing, and one stored earlier stays.
    if (format.colour.isValid())
        store(Key::TextColour, format.colour.name());
}

std::optional<QColor> Settings::backgroundColour() const
{
    return readColour(load(Key::Background));
}

void Settings::setBackgroundColour(const QColor &colour)
{
    if (colour.isValid())
        store(Key::Background, colour.name());
}

std::optional<QRect> Settings::windowRect() const
{
    // The four entries are x, y, width and height. One entry that is not a whole number rejects
    // them all, so a rectangle is never put together from parts.
    const QStringList parts = load(Key::WindowRect).toStringList();
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> n = readInt(parts.at(i));
        if (!n)
            return std::nullopt;
        numbers[i] = *n;
    }
    const QRect rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    // Only the size is checked: 800 by 600 passes and a width of 99 does not. The position is
    // returned as stored, so -1200, 40 is accepted, as it can be right for a screen to the left of
    // the main one.
    if (rect.width() < 100 || rect.height() < 100 || rect.width() > 100000 ||
        rect.height() > 100000)
        return std::nullopt;
    return rect;
}

bool Settings::windowMaximised() const
{
    return readBool(load(Key::WindowMaximised)).value_or(false);
}

void Settings::setWindowPlacement(const QRect &rect, bool maximised)
{
    store(Key::WindowRect,
          QStringList{QString::number(rect.x()), QString::number(rect.y()),
                      QString::number(rect.width()), QString::number(rect.height())});
    store(Key::WindowMaximised, maximised ? u"true"_s : u"false"_s);
}

QString Settings::lastFolder() const
{
    // Empty when nothing has been stored. Whether the folder still exists is for the caller to
    // check.
    return load(Key::LastFolder).toString();
}

void Settings::setLastFolder(const QString &folder)
{
    store(Key::LastFolder, folder);
}

QStringList Settings::recentFiles() const
{
    return loadList(Key::RecentFiles, RecentList::RecentFilesCap);
}

void Settings::setRecentFiles(const QStringList &files)
{
    // Compares the lists as recentFiles() returns them, not the raw values. After a restart a
    // one-entry list is held as a plain string, so store() can see a change where the visible list
    // is the same.
    const QStringList before = recentFiles();
    store(Key::RecentFiles, files);
    if (recentFiles() != before)
        emit recentFilesChanged();
}

QStringList Settings::findHistory() const
{
    return loadList(Key::FindHistory, RecentList::HistoryCap);
}

void Settings::setFindHistory(const QStringList &entries)
{
    store(Key::FindHistory, entries);
}

QStringList Settings::replaceHistory() const
{
    return loadList(Key::ReplaceHistory, RecentList::HistoryCap);
}

void Settings::setReplaceHistory(const QStringList &entries)
{
    store(Key::ReplaceHistory, entries);
}

bool Settings::findSwitch(const QString &name) const
{
    // The switch shares the find/ group with the two history lists, so `name` must not be
    // "history" or "replaceHistory".
    return readBool(load(u"find/"_s + name)).value_or(false);
}

void Settings::setFindSwitch(const QString &name, bool on)
{
    store(u"find/"_s + name, on ? u"true"_s : u"false"_s);
}

bool Settings::markupPreviewShown() const
{
    return readBool(load(Key::MarkupPreviewShown)).value_or(false);
}

void Settings::setMarkupPreviewShown(bool shown)
{
    store(Key::MarkupPreviewShown, shown ? u"true"_s : u"false"_s);
}

bool Settings::previewAllowsOutside() const
{
    // Anything but a clear "true" keeps the preview closed to the outside.
    return readBool(load(Key::PreviewAllowsOutside)).value_or(false);
}

void Settings::setPreviewAllowsOutside(bool allow)
{
    store(Key::PreviewAllowsOutside, allow ? u"true"_s : u"false"_s);
}

bool Settings::tabBarAlwaysShown() const
{
    return readBool(load(Key::TabBarAlwaysShown)).value_or(false);
}

void Settings::setTabBarAlwaysShown(bool shown)
{
    store(Key::TabBarAlwaysShown, shown ? u"true"_s : u"false"_s);
}

QString Settings::siteFolder() const
{
    return load(Key::SiteFolder).toString();
}

void Settings::setSiteFolder(const QString &folder)
{
    store(Key::SiteFolder, folder);
}

QStringList Settings::recentSites() const
{
    return loadList(Key::RecentSites, RecentSitesCap);
}

void Settings::setRecentSites(const QStringList &folders)
{
    store(Key::RecentSites, folders);
}

bool Settings::sitePanelShown() const
{
    return readBool(load(Key::SitePanelShown)).value_or(false);
}

void Settings::setSitePanelShown(bool shown)
{
    store(Key::SitePanelShown, shown ? u"true"_s : u"false"_s);
}

bool Settings::siteWebFilesOnly() const
{
    return readBool(load(Key::SiteWebFilesOnly)).value_or(false);
}

void Settings::setSiteWebFilesOnly(bool on)
{
    store(Key::SiteWebFilesOnly, on ? u"true"_s : u"false"_s);
}

bool Settings::openInNewTab() const
{
    return readBool(load(Key::OpenInNewTab)).value_or(false);
}

void Settings::setOpenInNewTab(bool on)
{
    store(Key::OpenInNewTab, on ? u"true"_s : u"false"_s);
}

bool Settings::restoreSession() const
{
    // Missing or unreadable counts as on here, as it does for the completion, tag closing, pair
    // marking and folding switches below. The switches above fall back to off.
    return readBool(load(Key::RestoreSession)).value_or(true);
}

void Settings::setRestoreSession(bool on)
{
    store(Key::RestoreSession, on ? u"true"_s : u"false"_s);
}

bool Settings::completionOpensItself() const
{
    return readBool(load(Key::CompletionOpensItself)).value_or(true);
}

void Settings::setCompletionOpensItself(bool on)
{
    store(Key::CompletionOpensItself, on ? u"true"_s : u"false"_s);
}

bool Settings::closeTags() const
{
    return readBool(load(Key::CloseTags)).value_or(true);
}

void Settings::setCloseTags(bool on)
{
    store(Key::CloseTags, on ? u"true"_s : u"false"_s);
}

bool Settings::pairMarking() const
{
    return readBool(load(Key::PairMarking)).value_or(true);
}

void Settings::setPairMarking(bool on)
{
    store(Key::PairMarking, on ? u"true"_s : u"false"_s);
}

bool Settings::folding() const
{
    return readBool(load(Key::Folding)).value_or(true);
}

void Settings::setFolding(bool on)
{
    store(Key::Folding, on ? u"true"_s : u"false"_s);
}

QList<Settings::SessionFile> Settings::sessionFiles() const
{
    // Paths and places are kept side by side. A place that does not read back is the top of
    // its file; a path that is not absolute is no file of ours.
    const QStringList paths = asList(load(Key::SessionFiles));
    // asList() rather than loadList(): dropping a blank or repeated entry from either list would
    // pair the paths after it with the wrong places.
    const QStringList places = asList(load(Key::SessionPlaces));
    QList<SessionFile> files;
    // `i` walks the lists as stored, so a skipped path does not shift the places of later ones.
    // The cap counts accepted files, so a skipped path does not use it up either.
    for (qsizetype i = 0; i < paths.size() && files.size() < SessionCap; ++i) {
        const QString &path = paths.at(i);
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            continue;
        SessionFile file{path};
        // value(i) gives an empty string when there are fewer places than paths. That splits into
        // one part, and the file keeps its default place.
        const QStringList numbers = places.value(i).split(u':');
        if (numbers.size() == 2) {
            const std::optional<int> caret = readInt(numbers.at(0));
            const std::optional<int> top = readInt(numbers.at(1));
            // The caret line counts from 1 and the first visible line from 0, and they are taken
            // together or not at all. "12:3" sets both, while "0:3" sets neither.
            if (caret && top && *caret >= 1 && *top >= 0) {
                file.caretLine = *caret;
                file.firstVisibleLine = *top;
            }
        }
        files.append(file);
    }
    return files;
}

int Settings::sessionCurrent() const
{
    // A negative or unreadable number becomes 0. There is no upper limit here, so the caller has
    // to check the index against the list it got from sessionFiles().
    return std::max(0, readInt(load(Key::SessionCurrent)).value_or(0));
}

void Settings::setSession(const QList<SessionFile> &files, int current)
{
    QStringList paths;
    QStringList places;
    for (const SessionFile &file : files) {
        paths << file.path;
        places << u"%1:%2"_s.arg(file.caretLine).arg(file.firstVisibleLine);
    }
    // Each store() sends its own changed() signal. A listener that reacts to the paths still reads
    // the old places and index, and the three agree only after the last call.
    store(Key::SessionFiles, paths);
    store(Key::SessionPlaces, places);
    store(Key::SessionCurrent, QString::number(current));
}

/*
 * Finds, counts, marks and replaces text in one SourceEditor, which setEditor() can exchange. The
 * editor gives positions in UTF-8 bytes while TextSearch works on UTF-16 text, so snapshot() keeps
 * a copy of the text and a map between the two, rebuilt when m_stale is set. Edits and new search
 * settings pass through scheduleRefresh() and a timer to refreshMatches(), which counts in the
 * whole range but marks only what is on screen. find(), replace() and replaceAll() act at once.
 * The optional search range lives in the editor as an indicator, read back by scope().
 */
#include "document/FindReplacePanel.h"

#include "core/RecentList.h"
#include "toolkit/FieldComboBox.h"
#include "toolkit/NoteLabel.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Enough for any screenful; a pathological pattern cannot stall a repaint.
constexpr qsizetype VisibleMatchCap = 5000;

// The search text is what the user typed, to the letter: a field combo box neither fills in
// the rest of a remembered search nor switches to one of another case. The history is ours to
// order.
QComboBox *historyCombo(const QString &name, const QString &caption, const QStringList &history,
                        QWidget *parent)
{
    auto *combo = new FieldComboBox(history, parent);
    combo->setObjectName(name);
    combo->setAccessibleName(caption);
    combo->lineEdit()->setAccessibleName(caption);
    combo->setMaxCount(int(RecentList::HistoryCap));
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setMinimumContentsLength(12);
    combo->lineEdit()->setClearButtonEnabled(true);
    return combo;
}

// Exchanges the list but keeps what is in the edit field. clear() would empty the field, so its
// text is saved first; signals are blocked because remembering a search would otherwise look like
// a new one and schedule a recount.
void setHistory(QComboBox *combo, const QStringList &entries)
{
    const QString current = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(entries);
    combo->setEditText(current);
}

} // namespace

FindReplacePanel::FindReplacePanel(SourceEditor *editor, Settings *settings, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_settings(settings)
{
    setObjectName(u"FindReplacePanel"_s);
    setAccessibleName(tr("查找和替换"));
    buildLayout();

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(200); // typing pauses, then a 40 MB text gets counted once
    connect(m_refreshTimer, &QTimer::timeout, this, &FindReplacePanel::refreshMatches);

    watchEditor();
    connect(m_findCombo, &QComboBox::editTextChanged, this, &FindReplacePanel::scheduleRefresh);
    // These three change what matches, so they are saved and the matches counted again. They are
    // connected after buildLayout(), so restoring the saved switches there triggers neither.
    for (QCheckBox *box : {m_caseCheck, m_wordCheck, m_regexCheck}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            saveSwitches();
            scheduleRefresh();
        });
    }
    // Wrapping changes where a search goes on, not how many matches there are, so nothing is
    // recounted.
    connect(m_wrapCheck, &QCheckBox::toggled, this, &FindReplacePanel::saveSwitches);
    // The tick and the indicator change together here; code that unticks the box with signals
    // blocked has to see to the range itself.
    connect(m_selectionCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            setScopeFromSelection();
        else
            clearScope();
        scheduleRefresh();
    });
}

void FindReplacePanel::watchEditor()
{
    m_editor->defineIndicator(MatchIndicator, SourceEditor::IndicatorLook::RoundBox,
                              QColor(0xff, 0xb0, 0x00), 90);
    m_editor->defineIndicator(ScopeIndicator, SourceEditor::IndicatorLook::StraightBox,
                              QColor(0x1f, 0x4f, 0xb4), 30);
    // Only the flag is set here. The copy is remade by the next snapshot(), so a burst of typing
    // does not copy the whole text at each key.
    connect(m_editor, &SourceEditor::textAboutToChange, this, [this] {
        m_stale = true;
        scheduleRefresh();
    });
    connect(m_editor, &SourceEditor::documentLoaded, this, [this] {
        m_stale = true;
        m_highlightStart = m_highlightEnd = 0; // the old text took its marks with it
        scheduleRefresh();
    });
    connect(m_editor, &SourceEditor::scrolledVertically, this, [this] {
        if (isVisible())
            highlightVisible();
    });
}

// The old editor must still exist: its marks and range are taken off and its signals cut before
// the pointer changes, since the clearing methods work on m_editor. A hidden panel leaves the
// count to open().
void FindReplacePanel::setEditor(SourceEditor *editor)
{
    if (editor == m_editor)
        return;
    clearHighlights();
    if (m_selectionCheck->isChecked()) {
        clearScope();
        const QSignalBlocker block(m_selectionCheck);
        m_selectionCheck->setChecked(false);
    }
    disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    watchEditor();
    m_stale = true;
    m_countFresh = false;
    if (isVisible())
        refreshMatches();
}

void FindReplacePanel::buildLayout()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);

    auto *findLabel = new QLabel(tr("查找："), this);
    m_findCombo = historyCombo(u"findCombo"_s, tr("查找"), m_settings->findHistory(), this);
    findLabel->setBuddy(m_findCombo);
    m_replaceLabel = new QLabel(tr("替换为："), this);
    m_replaceCombo =
        historyCombo(u"replaceCombo"_s, tr("替换为"), m_settings->replaceHistory(), this);
    m_replaceLabel->setBuddy(m_replaceCombo);
    m_findCombo->setEditText({});
    m_replaceCombo->setEditText({});

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *nextButton = button(u"findNextButton"_s, tr("查找下一个"));
    QPushButton *previousButton = button(u"findPreviousButton"_s, tr("查找上一个"));
    m_replaceButton = button(u"replaceButton"_s, tr("替换"));
    m_replaceAllButton = button(u"replaceAllButton"_s, tr("全部替换"));
    auto *closeButton = new QToolButton(this);
    closeButton->setObjectName(u"closeFindButton"_s);
    closeButton->setText(tr("×"));
    closeButton->setToolTip(tr("关闭"));
    closeButton->setAccessibleName(tr("关闭查找"));
    closeButton->setAutoRaise(true);

    auto check = [this](const QString &name, const QString &text, const QString &key) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(key.isEmpty() ? false : m_settings->findSwitch(key));
        return box;
    };
    m_caseCheck = check(u"caseCheck"_s, tr("区分大小写"), u"caseSensitive"_s);
    m_wordCheck = check(u"wholeWordCheck"_s, tr("全字匹配"), u"wholeWord"_s);
    m_regexCheck = check(u"regexCheck"_s, tr("正则表达式"), u"regex"_s);
    m_selectionCheck = check(u"inSelectionCheck"_s, tr("仅在选区"), {});
    m_wrapCheck = check(u"wrapCheck"_s, tr("循环查找"), {});
    // Stored the other way round, as noWrap: a stored false means that the search wraps.
    m_wrapCheck->setChecked(!m_settings->findSwitch(u"noWrap"_s));
    // Radio buttons with the same parent exclude each other. The pair steers Enter and what
    // replace() looks for next, not the two find buttons.
    m_downRadio = new QRadioButton(tr("向下"), this);
    m_downRadio->setObjectName(u"downRadio"_s);
    m_downRadio->setChecked(true);
    m_upRadio = new QRadioButton(tr("向上"), this);
    m_upRadio->setObjectName(u"upRadio"_s);

    m_messageLabel = new NoteLabel(tr("查找结果"), this);
    m_messageLabel->setObjectName(u"findMessageLabel"_s);
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messageLabel->heardIn(m_findCombo); // the focus stays in the search field as one searches

    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findCombo, 0, 1);
    grid->addWidget(nextButton, 0, 2);
    grid->addWidget(previousButton, 0, 3);
    grid->addWidget(closeButton, 0, 4, Qt::AlignRight);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replaceCombo, 1, 1);
    grid->addWidget(m_replaceButton, 1, 2);
    grid->addWidget(m_replaceAllButton, 1, 3);
    auto *switches = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_caseCheck, m_wordCheck, m_regexCheck, m_selectionCheck,
                                          m_wrapCheck, m_downRadio, m_upRadio})
        switches->addWidget(w);
    // The note takes the room that is left: a long one must not widen the panel.
    m_messageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_messageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    switches->addWidget(m_messageLabel, 1);
    grid->addLayout(switches, 2, 0, 1, 5);
    grid->setColumnStretch(1, 1);

    // Fields first, then switches, then the buttons.
    setTabOrder(m_findCombo, m_replaceCombo);
    setTabOrder(m_replaceCombo, m_caseCheck);
    setTabOrder(m_caseCheck, m_wordCheck);
    setTabOrder(m_wordCheck, m_regexCheck);
    setTabOrder(m_regexCheck, m_selectionCheck);
    setTabOrder(m_selectionCheck, m_wrapCheck);
    setTabOrder(m_wrapCheck, m_downRadio);
    setTabOrder(m_downRadio, m_upRadio);
    setTabOrder(m_upRadio, nextButton);
    setTabOrder(nextButton, previousButton);
    setTabOrder(previousButton, m_replaceButton);
    setTabOrder(m_replaceButton, m_replaceAllButton);
    setTabOrder(m_replaceAllButton, closeButton);

    connect(nextButton, &QPushButton::clicked, this, &FindReplacePanel::findNext);
    connect(previousButton, &QPushButton::clicked, this, &FindReplacePanel::findPrevious);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindReplacePanel::replace);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindReplacePanel::replaceAll);
    // m_editor is read at the click, so the focus goes to the editor attached at that moment.
    connect(closeButton, &QToolButton::clicked, this, [this] {
        hide();
        m_editor->setFocus();
    });
    // Enter in the search field finds in the chosen direction; in the replace field, replaces.
    // The key comes to the combo box, which has the focus and would pass it straight to its
    // line edit, past any filter there: it is taken at the box, or at the line edit when it
    // arrives there first (it would then go on to the box and act twice). From the open list
    // of suggestions it reaches the line edit past both filters: the line edit reports it.
    for (QComboBox *combo : {m_findCombo, m_replaceCombo}) {
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }
    connect(m_findCombo->lineEdit(), &QLineEdit::returnPressed, this,
            &FindReplacePanel::enterInSearch);
    connect(m_replaceCombo->lineEdit(), &QLineEdit::returnPressed, this,
            &FindReplacePanel::replace);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, closeButton, &QToolButton::click);
}

// Returning true ends the key's journey, so one Enter acts once and the line edit does not report
// it through returnPressed as well. Other keys go on as usual.
bool FindReplacePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_findCombo || watched == m_findCombo->lineEdit()) {
                enterInSearch();
                return true;
            }
            if (watched == m_replaceCombo || watched == m_replaceCombo->lineEdit()) {
                replace();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindReplacePanel::enterInSearch()
{
    find(!m_upRadio->isChecked());
}

void FindReplacePanel::showFind()
{
    open(false);
}

void FindReplacePanel::showReplace()
{
    open(true);
}

// Shows the panel with or without the replace row and puts the selection to use: one within a line
// becomes the search text, one over several lines becomes the search range. A whole line selected
// with its line break ends on the next line and so counts as a range.
void FindReplacePanel::open(bool replacing)
{
    m_replaceLabel->setVisible(replacing);
    m_replaceCombo->setVisible(replacing);
    m_replaceButton->setVisible(replacing);
    m_replaceAllButton->setVisible(replacing);
    if (m_editor->hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        m_editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        if (lineFrom == lineTo) {
            setSearchText(m_editor->selectedText());
        } else if (!m_selectionCheck->isChecked()) {
            m_selectionCheck->setChecked(true);
        } else {
            // The box is already ticked, so setChecked() would send no signal; the range is set
            // directly.
            setScopeFromSelection();
        }
    }
    show();
    m_findCombo->setFocus();
    m_findCombo->lineEdit()->selectAll();
    // After show(), because marks are set only while the panel is visible. It also cancels a
    // refresh that the new search text may have scheduled.
    refreshMatches();
}

void FindReplacePanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!isHidden())
        return; // the window is minimised, not the panel closed
    clearHighlights();
    // Unticking runs the toggled handler, which takes the range's mark out of the editor.
    m_selectionCheck->setChecked(false);
}

QString FindReplacePanel::searchText() const
{
    return m_findCombo->currentText();
}

void FindReplacePanel::setSearchText(const QString &text)
{
    m_findCombo->setEditText(text);
}

void FindReplacePanel::setReplaceText(const QString &text)
{
    m_replaceCombo->setEditText(text);
}

SearchOptions FindReplacePanel::options() const
{
    return {m_caseCheck->isChecked(), m_wordCheck->isChecked(), m_regexCheck->isChecked()};
}

QString FindReplacePanel::messageText() const
{
    return m_messageLabel->text();
}

// Gives the editor's text in UTF-16 and keeps m_map in step with it: in "中a" the letter a is at
// byte 3 but at index 1. The reference points at m_text, so after an edit it must not be used past
// the next snapshot(), which overwrites that text.
const QString &FindReplacePanel::snapshot()
{
    if (m_stale) {
        m_editor->settle();
        m_text = QString::fromUtf8(m_editor->utf8Text());
        m_map = Utf16ByteMap(m_text);
        m_stale = false;
    }
    return m_text;
}

// Builds the search from the field and the switches and shows a pattern error in the message and
// the tool tip. The caller still has to test isValid() and stop, leaving the message as it is.
TextSearch FindReplacePanel::currentSearch()
{
    TextSearch search(searchText(), options());
    if (!search.isEmpty() && !search.isValid()) {
        setMessage(search.errorString(), true);
        m_findCombo->setToolTip(search.errorString());
    } else {
        m_findCombo->setToolTip({});
    }
    return search;
}

void FindReplacePanel::setMessage(const QString &text, bool error)
{
    m_messageLabel->setNote(text);
    if (error == m_showingError)
        return; // restyling costs more than a whole search
    m_showingError = error;
    m_messageLabel->setStyleSheet(error ? u"color: #c00000;"_s : QString());
    m_findCombo->setStyleSheet(error ? u"QComboBox { border: 1px solid #c00000; }"_s : QString());
}

// Sent out as well as shown, since finding also works while the panel is hidden.
void FindReplacePanel::note(const QString &text)
{
    setMessage(text);
    emit statusMessage(text);
}

// False means there is nothing to search for; callers then open the panel if it is hidden. The
// text is stored before it is tried, so searches without a match and bad patterns enter the
// history too.
bool FindReplacePanel::rememberSearch()
{
    const QString text = searchText();
    if (text.isEmpty())
        return false;
    const QStringList history =
        RecentList::pushed(m_settings->findHistory(), text, RecentList::HistoryCap);
    m_settings->setFindHistory(history);
    setHistory(m_findCombo, history);
    return true;
}

void FindReplacePanel::rememberReplacement()
{
    const QString text = m_replaceCombo->currentText();
    if (text.isEmpty())
        return;
    const QStringList history =
        RecentList::pushed(m_settings->replaceHistory(), text, RecentList::HistoryCap);
    m_settings->setReplaceHistory(history);
    setHistory(m_replaceCombo, history);
}

bool FindReplacePanel::findNext()
{
    return find(true);
}

bool FindReplacePanel::findPrevious()
{
    return find(false);
}

// Selects the next or previous match and returns whether there was one. Forward starts at the end
// of the selection, backward at its start, so a selected match that is not empty is passed over.
// The limits are UTF-16 indexes between floor and ceiling, which enclose the whole text or the
// chosen range.
bool FindReplacePanel::find(bool forward)
{
    if (!rememberSearch()) {
        if (!isVisible())
            showFind();
        return false;
    }
    const TextSearch search = currentSearch();
    if (!search.isValid())
        return false;
    const QString &text = snapshot();
    qsizetype floor = 0;
    qsizetype ceiling = text.size();
    if (const auto range = scope()) {
        floor = m_map.toUtf16(range->first);
        ceiling = m_map.toUtf16(range->second);
    }
    const auto [selStart, selEnd] = m_editor->selectedRange();
    std::optional<SearchMatch> match;
    bool wrapped = false;
    if (forward) {
        // The selection may lie outside the range, so the starting point is brought to the nearest
        // edge.
        const qsizetype from = std::clamp(m_map.toUtf16(selEnd), floor, ceiling);
        match = search.findNext(text, from, ceiling);
        // A second pass is needed only if the first did not begin at the floor. With 100
        // characters and the caret at 60, the passes cover 60 to 100 and then 0 to 100.
        if (!match && m_wrapCheck->isChecked() && from > floor) {
            match = search.findNext(text, floor, ceiling);
            wrapped = match.has_value();
        }
    } else {
        const qsizetype before = std::clamp(m_map.toUtf16(selStart), floor, ceiling);
        match = search.findPrevious(text, before, floor, ceiling);
        if (!match && m_wrapCheck->isChecked()) {
            // The second pass goes no further back than the old starting point, as the part before
            // it has been searched.
            match = search.findPrevious(text, ceiling + 1, before, ceiling);
            wrapped = match.has_value();
        }
    }
    if (!match) {
        note(tr("找不到“%1”").arg(searchText()));
        return false;
    }
    m_editor->showRange(m_map.toByte(match->start), m_map.toByte(match->end()));
    if (wrapped)
        note(forward ? tr("已到达末尾，从开头继续查找") : tr("已到达开头，从末尾继续查找"));
    else if (m_countFresh)
        showCount(); // the text and the search are as counted: no need to count again
    else if (isVisible())
        refreshMatches();
    return true;
}

// Replaces the selection only if it is exactly a match inside the range, then finds the next one.
// Otherwise the press just finds, so a first press selects a match and a second one replaces it.
void FindReplacePanel::replace()
{
    if (!rememberSearch()) {
        if (!isVisible())
            showReplace();
        return;
    }
    rememberReplacement();
    const TextSearch search = currentSearch();
    if (!search.isValid())
        return;
    const QString &text = snapshot();
    const auto [selStart, selEnd] = m_editor->selectedRange();
    const qsizetype start = m_map.toUtf16(selStart);
    const SearchMatch selected{start, m_map.toUtf16(selEnd) - start};
    const bool inScope = !scope() || (selStart >= scope()->first && selEnd <= scope()->second);
    if (inScope && search.matchesExactly(text, selected)) {
        m_editor->replaceRange(
            selStart, selEnd, search.replacementFor(text, selected, m_replaceCombo->currentText()));
        // An empty match replaced at the caret: step on, or the next find stays put.
        if (selected.length == 0)
            m_editor->placeCaret(m_editor->positionAfter(m_editor->caretPosition()));
    }
    // After a replacement the snapshot is stale and find() fetches the new text; the positions
    // worked out above no longer apply.
    find(!m_upRadio->isChecked());
}

// Works the result out on the snapshot and puts it into the editor with a single replaceRange()
// over result.span. Returns the number replaced, which is 0 for an empty or invalid search as well
// as for no match.
qsizetype FindReplacePanel::replaceAll()
{
    if (!rememberSearch()) {
        if (!isVisible())
            showReplace();
        return 0;
    }
    rememberReplacement();
    const TextSearch search = currentSearch();
    if (!search.isValid())
        return 0;
    const QString &text = snapshot();
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto range = scope();
    if (range) {
        from = m_map.toUtf16(range->first);
        to = m_map.toUtf16(range->second);
    }
    const TextSearch::ReplaceAll result =
        search.replaceAll(text, m_replaceCombo->currentText(), from, to);
    if (result.count == 0) {
        note(tr("找不到“%1”").arg(searchText()));
        return 0;
    }
    // Positions and the old length are taken before the edit, as the map fits only the text before
    // it.
    const qint64 start = m_map.toByte(result.span.start);
    const qint64 end = m_map.toByte(result.span.end());
    const qint64 lengthBefore = m_editor->textLength();
    m_editor->replaceRange(start, end, result.replaced, SourceEditor::Caret::AtStart);
    if (range) {
        // The range keeps its start; its end moves with what the replacing added or took.
        const qint64 newEnd = range->second + m_editor->textLength() - lengthBefore;
        // For a range of 100 to 200 and a text growing from 1000 to 1030 bytes the new end is 230.
        // The range is marked again in one piece because scope() reads only the first run, and a
        // gap would cut it short.
        m_editor->fillIndicator(ScopeIndicator, range->first, newEnd);
    }
    note(tr("已替换 %1 处").arg(result.count));
    refreshMatches();
    // Keep the count note visible; refreshMatches would put the match count there.
    setMessage(tr("已替换 %1 处").arg(result.count));
    return result.count;
}

// Starting a running timer begins the wait anew, so the count comes after the last change. While
// the panel is hidden the count is only declared out of date.
void FindReplacePanel::scheduleRefresh()
{
    m_countFresh = false;
    if (isVisible())
        m_refreshTimer->start();
}

// Counts now, whatever the timer had planned. m_countFresh turns true only after a finished count,
// which lets find() show the number again without counting.
void FindReplacePanel::refreshMatches()
{
    m_refreshTimer->stop();
    const TextSearch search = currentSearch();
    m_countFresh = false;
    if (search.isEmpty()) {
        m_matchCount = 0;
        setMessage({});
        clearHighlights();
        return;
    }
    // The error text set by currentSearch() stays; only the marks and the count go.
    if (!search.isValid()) {
        m_matchCount = 0;
        clearHighlights();
        return;
    }
    const QString &text = snapshot();
    qsizetype from = 0;
    qsizetype to = text.size();
    if (const auto range = scope()) {
        from = m_map.toUtf16(range->first);
        to = m_map.toUtf16(range->second);
    }
    m_matchCount = search.count(text, from, to);
    m_countFresh = true;
    showCount();
    if (isVisible()) // closed, the panel leaves no marks behind
        highlightVisible();
}

void FindReplacePanel::showCount()
{
    setMessage(m_matchCount == 0 ? tr("找不到“%1”").arg(searchText())
                                 : tr("共 %1 处匹配").arg(m_matchCount));
}

void FindReplacePanel::clearHighlights()
{
    if (m_highlightEnd <= m_highlightStart)
        return;
    // The text may have become shorter since the marks were set, so the end is held within it.
    const qint64 end = std::min(m_highlightEnd, m_editor->textLength());
    if (end > m_highlightStart)
        m_editor->clearIndicator(MatchIndicator, m_highlightStart, end);
    m_highlightStart = m_highlightEnd = 0;
}

void FindReplacePanel::highlightVisible()
{
    clearHighlights();
    // Built here and not by currentSearch(), so that scrolling leaves the message and the tool tip
    // alone.
    const TextSearch search(searchText(), options());
    if (!search.isValid())
        return;
    // Only the lines on screen (and one either side) are searched and marked.
    auto [start, end] = m_editor->rangeOnScreen(1);
    if (const auto range = scope()) {
        start = std::max(start, range->first);
        end = std::min(end, range->second);
    }
    if (end <= start)
        return;
    const QString slice = QString::fromUtf8(m_editor->utf8Range(start, end));
    const Utf16ByteMap map(slice);
    const QList<SearchMatch> found = search.matches(slice, 0, slice.size(), VisibleMatchCap);
    for (const SearchMatch &match : found) {
        if (match.length == 0)
            continue;
        // Positions in the slice are turned into bytes and moved by the slice's start. If the
        // slice starts at byte 5000 and 8 ASCII letters and two 中 come before the match, it begins
        // at 5000 + 8 + 6 = 5014.
        m_editor->fillIndicator(MatchIndicator, start + map.toByte(match.start),
                                start + map.toByte(match.end()));
    }
    // The whole slice is remembered, not each match, so that one call clears all the marks.
    m_highlightStart = start;
    m_highlightEnd = end;
}

// Makes the selection the search range. The old range is cleared first because scope() reads one
// run only. Without a selection the box is unticked again, with signals blocked so that the
// toggled handler is not entered a second time, and the user is asked to select something.
void FindReplacePanel::setScopeFromSelection()
{
    clearScope();
    const auto [start, end] = m_editor->selectedRange();
    if (end <= start) {
        const QSignalBlocker block(m_selectionCheck);
        m_selectionCheck->setChecked(false);
        setMessage(tr("请先选定要查找的范围"));
        return;
    }
    m_editor->fillIndicator(ScopeIndicator, start, end);
    // Puts the caret at the top of the range, where a forward find then begins.
    m_editor->placeCaret(start);
}

void FindReplacePanel::clearScope()
{
    m_editor->clearIndicator(ScopeIndicator, 0, m_editor->textLength());
}

// Returns nothing when the box is off, which callers take as the whole text. If the box is on but
// the marked text has been deleted, the result is the empty range 0 to 0, so the search does not
// spill over into the rest of the text.
std::optional<std::pair<qint64, qint64>> FindReplacePanel::scope() const
{
    if (!m_selectionCheck->isChecked())
        return std::nullopt;
    // The indicator moves with edits, so the range stays the text the user chose.
    return m_editor->firstIndicatorRun(ScopeIndicator).value_or(std::pair<qint64, qint64>(0, 0));
}

// The range box and the direction are not stored and start afresh with a new panel.
void FindReplacePanel::saveSwitches()
{
    m_settings->setFindSwitch(u"caseSensitive"_s, m_caseCheck->isChecked());
    m_settings->setFindSwitch(u"wholeWord"_s, m_wordCheck->isChecked());
    m_settings->setFindSwitch(u"regex"_s, m_regexCheck->isChecked());
    m_settings->setFindSwitch(u"noWrap"_s, !m_wrapCheck->isChecked());
}

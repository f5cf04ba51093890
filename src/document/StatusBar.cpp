/*
 * Shows the figures of one editor and its document in a row of sunken panels, with a note area and
 * an encoding button beside them. Signals from the editor and the document start the update
 * methods, which read the values afresh and write them through setPanelText, so the text and the
 * accessible name change together. Notes and tips share one label, and showNoteText picks which is
 * seen. The bar keeps plain pointers to the pair it shows, and setDocument must run while the old
 * pair still exists, because it disconnects from it.
 */
#include "document/StatusBar.h"

#include "core/StatusFigures.h"
#include "document/DocumentController.h"
#include "toolkit/SourceEditor.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

StatusBar::StatusBar(SourceEditor *editor, DocumentController *document, QWidget *parent)
    : QStatusBar(parent), m_editor(editor), m_document(document)
{
    setObjectName(u"StatusBar"_s);
    setSizeGripEnabled(true);
    struct Design
    {
        int width;
        QString text;
        QString objectName;
        QString accessibleName;
    };
    // The rows stand in the order of the Panel enum, because the loop below uses a row's index as
    // its panel number.
    const Design design[PanelCount] = {
        {55, tr("程序行数"), u"lineCountLabel"_s, {}},
        {50, u"0"_s, u"lineCountPanel"_s, tr("程序行数")},
        {55, tr("光标行位"), u"caretLineLabel"_s, {}},
        {50, u"1"_s, u"caretLinePanel"_s, tr("光标行位")},
        {55, tr("光标列位"), u"caretColumnLabel"_s, {}},
        {50, u"0"_s, u"caretColumnPanel"_s, tr("光标列位")},
        {55, tr("程序长度"), u"sizeLabel"_s, {}},
        {55, {}, u"sizePanel"_s, tr("程序长度")},
        {55, {}, u"sparePanel"_s, {}},
        {70, {}, u"encodingPanel"_s, tr("编码")},
    };
    // Encoding is skipped because a button shows it, so its entry in m_panels stays null and the
    // panel methods must branch on it.
    for (int i = 0; i < PanelCount; ++i) {
        if (i == Encoding)
            continue;
        auto *label = new QLabel(design[i].text, this);
        label->setObjectName(design[i].objectName);
        // Stored before setPanelText runs, which builds the accessible name from it.
        m_captions[i] = design[i].accessibleName;
        label->setMinimumWidth(design[i].width);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(2, 0, 2, 0);
        addWidget(label);
        m_panels[i] = label;
        setPanelText(i, design[i].text);
    }
    m_note = new QLabel(this);
    m_note->setObjectName(u"notePanel"_s);
    m_note->setContentsMargins(4, 0, 2, 0);
    // Keeps markup in a note, such as a file name with angle brackets, from being rendered as rich
    // text.
    m_note->setTextFormat(Qt::PlainText);
    // Long notes give way to the window's width, never to the figures.
    m_note->setMinimumWidth(0);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(m_note, 1);
    m_noteTimer = new QTimer(this);
    m_noteTimer->setSingleShot(true);
    connect(m_noteTimer, &QTimer::timeout, this, &StatusBar::clearNote);
    // The encoding sits at the far right, apart from the figures: a flat button in the same
    // sunken panel as the others, so it looks like them and opens the encoding commands.
    auto *encodingFrame = new QFrame(this);
    encodingFrame->setObjectName(u"encodingFrame"_s);
    encodingFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    encodingFrame->setMinimumWidth(design[Encoding].width);
    auto *frameLayout = new QHBoxLayout(encodingFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    m_encodingButton = new QToolButton(encodingFrame);
    m_encodingButton->setObjectName(design[Encoding].objectName);
    m_encodingButton->setAutoRaise(true);
    m_encodingButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_encodingButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_captions[Encoding] = design[Encoding].accessibleName;
    frameLayout->addWidget(m_encodingButton);
    connect(m_encodingButton, &QToolButton::clicked, this, &StatusBar::showEncodingMenu);
    addPermanentWidget(encodingFrame);

    // Nothing is connected yet: with both pointers null, setDocument skips its disconnecting. It
    // comes last because it fills the panels and the button made above.
    m_editor = nullptr;
    m_document = nullptr;
    setDocument(editor, document);
}

// Neither pointer may be null, since both are connected and read at once.
void StatusBar::setDocument(SourceEditor *editor, DocumentController *document)
{
    // Drops every connection from the old sender to this bar. Otherwise its edits would still
    // trigger updates here, and coming back to it later would connect each slot twice.
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_editor = editor;
    m_document = document;
    connect(editor, &SourceEditor::contentChanged, this, &StatusBar::updateFigures);
    connect(editor, &SourceEditor::caretMoved, this, &StatusBar::updateCaret);
    connect(document, &DocumentController::documentReplaced, this, &StatusBar::updateFigures);
    connect(document, &DocumentController::identityChanged, this, &StatusBar::updateEncoding);
    updateFigures();
    updateEncoding();
}

// The panel number is not range-checked: it must be at least 0 and below PanelCount.
QString StatusBar::panelText(int panel) const
{
    return panel == Encoding ? m_encodingButton->text() : m_panels[panel]->text();
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    QWidget *widget = nullptr;
    if (panel == Encoding) {
        m_encodingButton->setText(text);
        widget = m_encodingButton;
    } else {
        m_panels[panel]->setText(text);
        widget = m_panels[panel];
    }
    // A value panel is heard with its caption and its value ("程序行数 13"); a caption
    // panel's own text is its name already.
    if (!m_captions[panel].isEmpty())
        widget->setAccessibleName(text.isEmpty() ? m_captions[panel]
                                                 : m_captions[panel] + u" "_s + text);
}

// Only the pointer is kept, with no change of parent; after a null menu, a click does nothing.
void StatusBar::setEncodingMenu(QMenu *menu)
{
    m_encodingMenu = menu;
}

void StatusBar::showEncodingMenu()
{
    if (!m_encodingMenu)
        return;
    // Above the button: the status bar is the window's bottom edge.
    const QPoint corner = m_encodingButton->mapToGlobal(QPoint(0, 0));
    // popup takes the menu's top left corner, so the menu's height is subtracted: with the
    // button's top at y 900 and a menu 120 high, it opens at y 780 and ends at the button.
    m_encodingMenu->popup(corner - QPoint(0, m_encodingMenu->sizeHint().height()));
}

// An edit can shift the caret as well, so the caret panels are refreshed too.
void StatusBar::updateFigures()
{
    setPanelText(Size, StatusFigures::kilobytes(m_document->byteSize()));
    setPanelText(LineCount, QString::number(m_editor->lineCount()));
    updateCaret();
}

void StatusBar::updateCaret()
{
    setPanelText(CaretLine, QString::number(m_editor->caretLine()));
    setPanelText(CaretColumn, QString::number(m_editor->caretColumn()));
}

void StatusBar::updateEncoding()
{
    const QString name = Encodings::displayName(m_document->encoding());
    // Both values go into one arg call, so a percent sign in the first is not taken for a
    // placeholder. UTF-8 content declared as gb2312 would read "UTF-8（声明为 gb2312）".
    const auto declared = m_document->contradictedDeclaration();
    // The plain name when the page says what it is; the declaration beside it when not.
    setPanelText(Encoding, declared ? tr("%1（声明为 %2）").arg(name, declared->label) : name);
    const QString hint = tr("单击：以其他编码重新打开，或转换编码");
    m_encodingButton->setToolTip(
        declared ? tr("文件的内容是 %1，页面却声明为 %2")
                           .arg(name, DocumentController::declarationName(*declared)) +
                       u'\n' + hint
                 : hint);
    // The size follows the encoding: the same text takes other bytes in another one.
    setPanelText(Size, StatusFigures::kilobytes(m_document->byteSize()));
}

// The newest note takes over the timer: start begins the countdown again, and stop keeps an
// earlier note's countdown from clearing one meant to stay. A note given 3000 ms, then one given
// 0, leaves the second in place.
void StatusBar::showNote(const QString &text, int timeoutMs)
{
    m_noteText = text;
    if (timeoutMs > 0)
        m_noteTimer->start(timeoutMs);
    else
        m_noteTimer->stop();
    showNoteText();
}

// Also the timer's slot. A tip on show stays, since only the note beneath it is emptied.
void StatusBar::clearNote()
{
    m_noteTimer->stop();
    m_noteText.clear();
    showNoteText();
}

// Returns the stored note even while a tip covers it on the label.
QString StatusBar::note() const
{
    return m_noteText;
}

// An empty tip uncovers the note again, or a blank label if the note has run out meanwhile.
void StatusBar::showTip(const QString &tip)
{
    m_tip = tip;
    showNoteText();
}

void StatusBar::showNoteText()
{
    const QString text = m_tip.isEmpty() ? m_noteText : m_tip;
    // Unchanged text ends here, so a screen reader is not told of a change that did not happen.
    if (m_note->text() == text)
        return;
    m_note->setText(text);
    // The label is heard by its text: tell assistive technology that it changed.
    QAccessibleEvent event(m_note, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

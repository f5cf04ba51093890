#include "document/StatusBar.h"

#include "core/StatusFigures.h"
#include "document/DocumentController.h"
#include "toolkit/SourceEditor.h"

#include <QAccessible>
#include <QLabel>
#include <QTimer>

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
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(design[i].text, this);
        label->setObjectName(design[i].objectName);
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
    m_note->setTextFormat(Qt::PlainText);
    // Long notes give way to the window's width, never to the figures.
    m_note->setMinimumWidth(0);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(m_note, 1);
    m_noteTimer = new QTimer(this);
    m_noteTimer->setSingleShot(true);
    connect(m_noteTimer, &QTimer::timeout, this, &StatusBar::clearNote);
    // The encoding sits at the far right, apart from the figures.
    removeWidget(m_panels[Encoding]);
    addPermanentWidget(m_panels[Encoding]);
    m_panels[Encoding]->show();

    m_editor = nullptr;
    m_document = nullptr;
    setDocument(editor, document);
}

void StatusBar::setDocument(SourceEditor *editor, DocumentController *document)
{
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

QString StatusBar::panelText(int panel) const
{
    return m_panels[panel]->text();
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    QLabel *label = m_panels[panel];
    label->setText(text);
    // A value panel is heard with its caption and its value ("程序行数 13"); a caption
    // panel's own text is its name already.
    if (!m_captions[panel].isEmpty())
        label->setAccessibleName(text.isEmpty() ? m_captions[panel]
                                                : m_captions[panel] + u" "_s + text);
}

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
    const auto declared = m_document->contradictedDeclaration();
    // The plain name when the page says what it is; the declaration beside it when not.
    setPanelText(Encoding, declared ? tr("%1（声明为 %2）").arg(name, declared->label) : name);
    m_panels[Encoding]->setToolTip(
        declared ? tr("文件的内容是 %1，页面却声明为 %2").arg(name, declared->label) : QString());
}

void StatusBar::showNote(const QString &text, int timeoutMs)
{
    m_noteText = text;
    if (timeoutMs > 0)
        m_noteTimer->start(timeoutMs);
    else
        m_noteTimer->stop();
    showNoteText();
}

void StatusBar::clearNote()
{
    m_noteTimer->stop();
    m_noteText.clear();
    showNoteText();
}

QString StatusBar::note() const
{
    return m_noteText;
}

void StatusBar::showTip(const QString &tip)
{
    m_tip = tip;
    showNoteText();
}

void StatusBar::showNoteText()
{
    const QString text = m_tip.isEmpty() ? m_noteText : m_tip;
    if (m_note->text() == text)
        return;
    m_note->setText(text);
    // The label is heard by its text: tell assistive technology that it changed.
    QAccessibleEvent event(m_note, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

/*
 * Puts a toggle button above a read-only Scintilla view, and the button's checked state is the one
 * record of whether the view is open. A click and setExpanded() both end in the button's toggled
 * signal, whose handler turns the arrow, shows or hides the view and emits expandedChanged. The
 * text goes straight into the view and is read back from it, so there is no second copy to keep in
 * step. followColours() copies an editor's look as it is at that moment, so it has to be called
 * again after that look changes.
 */
#include "toolkit/MarkupPreview.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MarkupPreview::MarkupPreview(QWidget *parent)
    : QWidget(parent), m_toggle(new QToolButton(this)), m_view(new QsciScintilla(this)),
      m_lexer(new QsciLexerHTML(this))
{
    setObjectName(u"markupPreview"_s);

    m_toggle->setObjectName(u"previewToggle"_s);
    m_toggle->setText(u"预览"_s);
    m_toggle->setAccessibleName(u"预览"_s);
    m_toggle->setAccessibleDescription(u"显示或隐藏确定将插入的文本"_s);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(Qt::RightArrow);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setFocusPolicy(Qt::StrongFocus);

    m_view->setObjectName(u"previewText"_s);
    m_view->setAccessibleName(u"预览内容"_s);
    m_view->setAccessibleDescription(u"确定将插入的文本，只读"_s);
    m_view->setUtf8(true);
    m_lexer->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setLexer(m_lexer);
    m_view->setReadOnly(true);
    m_view->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    m_view->setMarginWidth(0, 0);
    m_view->setMarginWidth(1, 0);
    m_view->setWrapMode(QsciScintilla::WrapWord);
    m_view->setWrapVisualFlags(QsciScintilla::WrapFlagByText);
    m_view->setCaretLineVisible(false);
    m_view->setEolVisibility(false);
    // Tab goes on to the dialog's buttons instead of into the text.
    m_view->installEventFilter(this);
    m_view->setMinimumHeight(80);
    // Matches the unchecked button. The toggled signal comes only with a change, so the starting
    // state has to be set by hand.
    m_view->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    layout->addWidget(m_view, 1);

    connect(m_toggle, &QToolButton::toggled, this, [this](bool on) {
        m_toggle->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        m_view->setVisible(on);
        // Emitted last, so a listener finds both isExpanded() and the view already in the new
        // state.
        emit expandedChanged(on);
    });
}

// The view and the lexer are children of this widget and are deleted after this body has run.
// Parting them first means neither goes while the other still refers to it.
MarkupPreview::~MarkupPreview()
{
    // QsciScintilla does not own its lexer.
    m_view->setLexer(nullptr);
}

void MarkupPreview::setText(const QString &text)
{
    // setText leaves the view read-only and its undo history empty.
    m_view->setText(text);
}

QString MarkupPreview::text() const
{
    return m_view->text();
}

bool MarkupPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Shift+Tab arrives as Key_Backtab and moves the focus backwards. The key is swallowed
        // only if the focus moved; otherwise the view still gets it.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return focusNextPrevChild(key == Qt::Key_Tab);
    }
    return QWidget::eventFilter(watched, event);
}

bool MarkupPreview::isExpanded() const
{
    return m_toggle->isChecked();
}

void MarkupPreview::setExpanded(bool expanded)
{
    m_toggle->setChecked(expanded);
}

void MarkupPreview::followColours(const QsciScintilla &editor)
{
    const QsciLexer *source = editor.lexer();
    const QColor paper = editor.paper();
    const QFont font = source ? source->defaultFont() : editor.font();
    const QColor defaultPaper = source ? source->defaultPaper() : paper;
    const QColor defaultColour = source ? source->defaultColor() : editor.color();
    m_lexer->setDefaultPaper(defaultPaper);
    m_lexer->setDefaultFont(font);
    m_lexer->setDefaultColor(defaultColour);
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        // An empty description marks a number the HTML lexer has no style for.
        if (m_lexer->description(style).isEmpty())
            continue;
        // The editor's own HTML styles where it has them; its plain text elsewhere.
        const bool same =
            source && !source->description(style).isEmpty() &&
            QString::fromLatin1(source->language()) == QString::fromLatin1(m_lexer->language());
        m_lexer->setColor(same ? source->color(style) : defaultColour, style);
        m_lexer->setPaper(same ? source->paper(style) : defaultPaper, style);
        m_lexer->setFont(same ? source->font(style) : font, style);
        m_lexer->setEolFill(false, style);
    }
    m_view->setPaper(defaultPaper);
    m_view->recolor();
    // QScintilla passes family names as Latin-1, which loses a Chinese one; Scintilla reads
    // UTF-8.
    if (QString::fromLatin1(font.family().toLatin1()) != font.family()) {
        // Reached only when the family name does not survive Latin-1: 宋体 comes back changed, while
        // Arial comes back equal and skips this. It must follow the setFont() calls above, because
        // those send their own form of the name to the view.
        const QByteArray family = font.family().toUtf8();
        for (unsigned long style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style)
            m_view->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, style, family.constData());
    }
}

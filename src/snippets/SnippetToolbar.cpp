/*
 * Builds pages of tool buttons from ToolbarTable and routes their clicks either to the command
 * registry or to snippetChosen. The buttons sit in no layout: placeButtons positions them by hand,
 * after construction and on resize, show and page change. It relies on m_buttons having the same
 * page and button order as the table. The registry is held by reference and must outlive the
 * toolbar.
 */
#include "snippets/SnippetToolbar.h"

#include "core/ToolbarTable.h"
#include "snippets/CaptionFont.h"
#include "snippets/CompactTabBar.h"
#include "toolkit/CommandRegistry.h"
#include "toolkit/Pictures.h"

#include <QIcon>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int IconSize = 24;

} // namespace

SnippetToolbar::SnippetToolbar(const CommandRegistry &commands, QWidget *parent)
    : QTabWidget(parent), m_commands(commands)
{
    setObjectName(u"SnippetToolbar"_s);
    setAccessibleName(tr("代码工具栏"));
    setFixedHeight(StripHeight);
    // The tabs must leave the buttons their place 27 pixels below the strip's top edge.
    auto *tabs = new CompactTabBar(this);
    // With the buttons 27 pixels down, the tabs may be 24 high, which leaves 3 for the page frame
    // and gap.
    tabs->setMaximumTabHeight(ToolbarTable::ButtonTop - 3);
    tabs->setFont(captionFont(u"宋体"_s, 12));
    setTabBar(tabs);
    setDocumentMode(true);
    loadPictures();

    for (const ToolbarPage &table : ToolbarTable::pages()) {
        auto *page = new QWidget(this);
        page->setAccessibleName(table.caption);
        QList<QToolButton *> row;
        for (const ToolbarButton &entry : table.buttons) {
            auto *button = new QToolButton(page);
            button->setFixedSize(ToolbarTable::ButtonSize, ToolbarTable::ButtonSize);
            button->setAutoRaise(true);
            button->setToolTip(entry.tooltip);
            button->setAccessibleName(entry.accessibleName);
            // An entry without an icon shows its caption instead, in bold and in the entry's own
            // font.
            if (entry.icon.isEmpty()) {
                button->setText(entry.caption);
                button->setFont(
                    captionFont(entry.fontFamily, entry.fontPixelHeight, true, entry.italic));
            } else {
                button->setIcon(QIcon(entry.icon));
                button->setIconSize(QSize(IconSize, IconSize));
            }
            // The entry is captured by value, so the handler does not depend on the loop variable.
            // An action id takes precedence: the entry's text is sent only when the id is empty.
            connect(button, &QToolButton::clicked, this, [this, entry] {
                if (!entry.actionId.isEmpty())
                    m_commands.run(entry.actionId);
                else
                    emit snippetChosen(entry.text);
            });
            row << button;
        }
        m_buttons << row;
        addTab(page, table.caption);
    }
    setCurrentIndex(0);
    // Connected after the pages are in, so adding them does not trigger placement; the call below
    // does the first one.
    connect(this, &QTabWidget::currentChanged, this, &SnippetToolbar::placeButtons);
    placeButtons();
}

QList<QToolButton *> SnippetToolbar::buttons(int page) const
{
    // An index out of range yields an empty list.
    return m_buttons.value(page);
}

// Table positions count from the strip's corner, but a button moves within its page, so the page's
// origin is subtracted. With the page at (0, 25) and ButtonTop at 27, a button at x 30 goes to
// (30, 2).
void SnippetToolbar::placeButtons()
{
    // The pages all sit where the current one does.
    const QPoint origin = currentWidget() ? currentWidget()->mapTo(this, QPoint(0, 0)) : QPoint();
    const QList<ToolbarPage> &pages = ToolbarTable::pages();
    for (qsizetype p = 0; p < m_buttons.size(); ++p) {
        for (qsizetype b = 0; b < m_buttons[p].size(); ++b)
            m_buttons[p][b]->move(QPoint(pages[p].buttons[b].x, ToolbarTable::ButtonTop) - origin);
    }
}

void SnippetToolbar::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, since it lays out the pages whose origin placeButtons measures.
    QTabWidget::resizeEvent(event);
    placeButtons();
}

void SnippetToolbar::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    placeButtons();
}

// Clicking ignores the result of run, so a button with an unknown id would just do nothing. This
// finds such ids beforehand; entries that only insert text are skipped.
void SnippetToolbar::requireCommands() const
{
    for (const ToolbarPage &table : ToolbarTable::pages()) {
        for (const ToolbarButton &entry : table.buttons) {
            if (!entry.actionId.isEmpty())
                m_commands.require(entry.actionId);
        }
    }
}

#pragma once

#include <QTabWidget>

class CommandRegistry;
class QToolButton;

// The tab strip of snippet buttons across the top of the main window. A button runs its
// command, or asks for its text to be inserted (snippetChosen).
class SnippetToolbar : public QTabWidget
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 64;

    explicit SnippetToolbar(const CommandRegistry &commands, QWidget *parent = nullptr);

    // The buttons of a page, left to right.
    QList<QToolButton *> buttons(int page) const;
    // Checks, once the commands are registered, that each button's id names one (see
    // CommandRegistry::require).
    void requireCommands() const;

signals:
    void snippetChosen(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Keeps every button at its fixed distance from the strip's top edge, whatever the
    // height of the tab row above the pages.
    void placeButtons();

    const CommandRegistry &m_commands;
    QList<QList<QToolButton *>> m_buttons;
};

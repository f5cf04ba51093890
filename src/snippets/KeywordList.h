#pragma once

#include <QListWidget>

// One page of the keyword reference: a list of ready-made keywords and tags. A double-click
// (or Enter) offers the selected item's text; with nothing selected it offers nothing.
class KeywordList : public QListWidget
{
    Q_OBJECT

public:
    enum class Trigger
    {
        ListDoubleClick, // anywhere on the list, for the selected item
        ItemDoubleClick, // on an item only
    };

    explicit KeywordList(Trigger trigger = Trigger::ItemDoubleClick, QWidget *parent = nullptr);

    Trigger trigger() const { return m_trigger; }

signals:
    void keywordChosen(const QString &text);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseSelected();

    Trigger m_trigger;
};

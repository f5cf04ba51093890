#pragma once

#include <QListWidget>

// One page of the keyword reference: a list of ready-made keywords and tags. A double-click
// on an item, or Enter, offers the selected item's text; with nothing selected, nothing.
// (A click on the blank part of the list clears its selection, so a double-click there
// offers nothing either.)
class KeywordList : public QListWidget
{
    Q_OBJECT

public:
    explicit KeywordList(QWidget *parent = nullptr);

    // Fills the list; each item carries its whole text as its tooltip, since the narrow
    // strip cuts long ones.
    void setKeywords(const QStringList &keywords);

signals:
    void keywordChosen(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseSelected();
};

#pragma once

#include "core/KeywordTable.h"

#include <QTabWidget>

class KeywordList;

// The strip of keyword lists down the left side, tabs along its bottom edge.
class ReferencePanel : public QTabWidget
{
    Q_OBJECT

public:
    static constexpr int StripWidth = 160;
    // The pages are the keyword table's lists, in its order.
    using Page = KeywordTable::Page;
    using enum KeywordTable::Page;

    explicit ReferencePanel(QWidget *parent = nullptr);

    KeywordList *list(int page) const { return m_lists[page]; }
    void showPage(int page) { setCurrentIndex(page); }

signals:
    // A keyword was double-clicked (or chosen with Enter) on one of the lists.
    void keywordChosen(const QString &text);

private:
    KeywordList *m_lists[PageCount] = {};
};

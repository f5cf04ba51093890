/*
 * Builds one tab page per keyword list and passes each list's choice on through a single signal.
 * The constructor does all the work: tab bar first, then the pages, whose lists stay reachable by
 * page index.
 */
#include "snippets/ReferencePanel.h"

#include "core/KeywordTable.h"
#include "snippets/CaptionFont.h"
#include "snippets/CompactTabBar.h"
#include "snippets/KeywordList.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ReferencePanel::ReferencePanel(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(u"ReferencePanel"_s);
    setAccessibleName(tr("参考列表"));
    // All four tabs share the narrow strip, without scroll arrows.
    auto *tabs = new CompactTabBar(this);
    // Four tabs in a strip of 160 get 40 pixels each.
    tabs->setSharedWidth(StripWidth);
    tabs->setFont(captionFont(u"宋体"_s, 12));
    // QTabWidget wants its tab bar replaced before the first page is added.
    setTabBar(tabs);
    setTabPosition(QTabWidget::South);
    setFixedWidth(StripWidth);
    setDocumentMode(true);

    const QString captions[PageCount] = {u"vb"_s, u"html"_s, u"ihtml"_s, u"asp"_s};
    for (int i = 0; i < PageCount; ++i) {
        auto *page = new QWidget(this);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        m_lists[i] = new KeywordList(page);
        m_lists[i]->setObjectName(captions[i] + u"List"_s);
        m_lists[i]->setAccessibleName(captions[i] + tr("参考"));
        // The loop index doubles as the Page value, so the captions must stand in the keyword
        // table's order.
        m_lists[i]->setKeywords(KeywordTable::items(static_cast<Page>(i)));
        connect(m_lists[i], &KeywordList::keywordChosen, this, &ReferencePanel::keywordChosen);
        layout->addWidget(m_lists[i]);
        addTab(page, captions[i]);
    }
}

#include "snippets/ReferencePanel.h"

#include "snippets/KeywordList.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ReferencePanel::ReferencePanel(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(u"ReferencePanel"_s);
    setAccessibleName(u"参考列表"_s);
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
        m_lists[i]->setAccessibleName(captions[i] + u"参考"_s);
        layout->addWidget(m_lists[i]);
        addTab(page, captions[i]);
    }
}

#include "snippets/SnippetToolbar.h"

using namespace Qt::StringLiterals;

SnippetToolbar::SnippetToolbar(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(u"SnippetToolbar"_s);
    setAccessibleName(u"代码工具栏"_s);
    setFixedHeight(StripHeight);
    setDocumentMode(true);
    for (const QString &caption : {u"常用"_s, u"文本"_s, u"表单"_s, u"特殊字符"_s, u"媒体"_s}) {
        auto *page = new QWidget(this);
        page->setAccessibleName(caption);
        addTab(page, caption);
    }
    setCurrentIndex(0);
}

#include "snippets/KeywordList.h"

KeywordList::KeywordList(QWidget *parent)
    : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
}

#pragma once

#include <QListWidget>

// One page of the keyword reference: a list of ready-made keywords and tags.
class KeywordList : public QListWidget
{
    Q_OBJECT

public:
    explicit KeywordList(QWidget *parent = nullptr);
};

#pragma once

#include <QTabWidget>

// The tab strip of snippet buttons across the top of the main window.
class SnippetToolbar : public QTabWidget
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 64;

    explicit SnippetToolbar(QWidget *parent = nullptr);
};

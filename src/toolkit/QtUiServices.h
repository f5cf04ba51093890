#pragma once

#include "toolkit/UiServices.h"

// The real dialogs. File dialogs are Qt's own (not the platform's), so they speak the
// program's language whatever the desktop is set to.
class QtUiServices : public UiServices
{
public:
    Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    void showError(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> chooseOpenFile(QWidget *parent, const QString &title,
                                          const QString &initialPath,
                                          const QStringList &nameFilters) override;
    std::optional<QString> chooseSaveFile(QWidget *parent, const QString &title,
                                          const QString &initialPath,
                                          const QStringList &nameFilters) override;
    bool openWithDesktop(const QString &path) override;

    std::optional<CharFormat> chooseFont(QWidget *parent, const CharFormat &current) override;
    std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial,
                                       const QString &title) override;
    int askChoice(QWidget *parent, const QString &title, const QString &text,
                  const QStringList &buttons) override;
};

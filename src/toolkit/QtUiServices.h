#pragma once

#include "toolkit/UiServices.h"

#include <QFileDialog>

#include <memory>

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
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                   const QString &text) override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &title,
                                        const QString &initialPath) override;
    bool openWithDesktop(const QString &path) override;

    // The file picker as chooseOpenFile and chooseSaveFile show it: `initialPath` is a file
    // to preselect or a folder to start in; wide enough for the name, size, type and date
    // columns side by side.
    static std::unique_ptr<QFileDialog> createFileDialog(QWidget *parent, const QString &title,
                                                         const QString &initialPath,
                                                         const QStringList &nameFilters,
                                                         QFileDialog::AcceptMode mode);

    std::optional<CharFormat> chooseFont(QWidget *parent, const CharFormat &current) override;
    std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial,
                                       const QString &title) override;
    int askChoice(QWidget *parent, const QString &title, const QString &text,
                  const QStringList &buttons) override;
    std::optional<QList<bool>> askSaveDocuments(QWidget *parent, const QString &title,
                                                const QString &text,
                                                const QStringList &documents) override;
    UnencodableAnswer askUnencodable(QWidget *parent, const QString &title, const QString &text,
                                     bool offerReferences) override;
};

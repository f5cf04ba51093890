#include "toolkit/QtUiServices.h"

#include "toolkit/FontChooserDialog.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

UiServices::Answer QtUiServices::askYesNoCancel(QWidget *parent, const QString &title,
                                                const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool QtUiServices::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No)
           == QMessageBox::Yes;
}

void QtUiServices::showError(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text);
}

static std::optional<QString> runFileDialog(QWidget *parent, const QString &title,
                                            const QString &initialPath,
                                            const QStringList &nameFilters,
                                            QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    if (!initialPath.isEmpty())
        dialog.selectFile(initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUiServices::chooseOpenFile(QWidget *parent, const QString &title,
                                                    const QString &initialPath,
                                                    const QStringList &nameFilters)
{
    return runFileDialog(parent, title, initialPath, nameFilters, QFileDialog::AcceptOpen);
}

std::optional<QString> QtUiServices::chooseSaveFile(QWidget *parent, const QString &title,
                                                    const QString &initialPath,
                                                    const QStringList &nameFilters)
{
    return runFileDialog(parent, title, initialPath, nameFilters, QFileDialog::AcceptSave);
}

bool QtUiServices::openWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<CharFormat> QtUiServices::chooseFont(QWidget *parent, const CharFormat &current)
{
    FontChooserDialog dialog(current, this, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.format();
}

std::optional<QColor> QtUiServices::chooseColour(QWidget *parent, const QColor &initial,
                                                 const QString &title)
{
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

int QtUiServices::askChoice(QWidget *parent, const QString &title, const QString &text,
                            const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> made;
    for (const QString &caption : buttons) {
        QPushButton *button = box.addButton(caption, QMessageBox::ActionRole);
        button->setAccessibleName(caption);
        made << button;
    }
    if (!made.isEmpty())
        box.setDefaultButton(static_cast<QPushButton *>(made.constFirst()));
    // Esc closes the box without a choice; ActionRole buttons alone would not allow that.
    QPushButton *escape = box.addButton(QMessageBox::Cancel);
    escape->hide();
    box.setEscapeButton(escape);
    box.exec();
    return int(made.indexOf(box.clickedButton()));
}

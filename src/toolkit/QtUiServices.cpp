#include "toolkit/QtUiServices.h"

#include "toolkit/FontChooserDialog.h"

#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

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
                                QMessageBox::No) == QMessageBox::Yes;
}

void QtUiServices::showError(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text);
}

std::unique_ptr<QFileDialog> QtUiServices::createFileDialog(QWidget *parent, const QString &title,
                                                            const QString &initialPath,
                                                            const QStringList &nameFilters,
                                                            QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setViewMode(QFileDialog::Detail);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    // Always a folder of our choosing: without one Qt starts wherever any picker last was.
    if (QFileInfo(initialPath).isDir())
        dialog->setDirectory(initialPath);
    else if (!initialPath.isEmpty())
        dialog->selectFile(initialPath);

    // Each column at least as wide as its caption, the date column as a date in this
    // locale; the picker grows to hold them all beside the side bar.
    int columns = 0;
    if (auto *view = dialog->findChild<QTreeView *>()) {
        QHeaderView *header = view->header();
        const QFontMetrics metrics(view->font());
        const QString sampleDate = QLocale::system().toString(
            QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
        const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            int width = std::max(header->sectionSize(section), header->sectionSizeHint(section));
            if (section == header->count() - 1)
                width = std::max(width, metrics.horizontalAdvance(sampleDate) + padding);
            header->resizeSection(section, width);
            columns += width;
        }
    }
    int sideBar = 0;
    if (const auto *side = dialog->findChild<QWidget *>(QStringLiteral("sidebar")))
        sideBar = side->sizeHint().width();
    const int width = std::max(860, columns + sideBar + 120);
    dialog->resize(width, std::max(dialog->sizeHint().height(), 520));
    return dialog;
}

static std::optional<QString> runFileDialog(QWidget *parent, const QString &title,
                                            const QString &initialPath,
                                            const QStringList &nameFilters,
                                            QFileDialog::AcceptMode mode)
{
    const auto dialog =
        QtUiServices::createFileDialog(parent, title, initialPath, nameFilters, mode);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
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

std::optional<QString> QtUiServices::chooseFolder(QWidget *parent, const QString &title,
                                                  const QString &initialPath)
{
    const auto dialog = createFileDialog(parent, title, initialPath, {}, QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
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

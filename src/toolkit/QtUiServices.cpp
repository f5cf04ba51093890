/*
 * Asks the user questions through modal Qt dialogs and turns each outcome into a plain value. The
 * usual method builds a dialog on the stack, blocks in exec() and reads the answer before the
 * dialog goes out of scope. Where a method returns an optional, an empty one means the user
 * cancelled, which keeps that apart from an empty text or a list of refusals. The open, save and
 * folder pickers all start from createFileDialog(), and the first two also share runFileDialog().
 */
#include "toolkit/QtUiServices.h"

#include "toolkit/FontChooserDialog.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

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
    // Esc and the window's close button arrive here too, so a dismissed question is never taken
    // for a No.
    default:
        return Answer::Cancel;
    }
}

bool QtUiServices::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    // No is the default button, so a hasty Enter declines, and anything other than Yes gives
    // false.
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void QtUiServices::showError(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text);
}

// Returns the picker set up but not yet shown, so a caller can still change it before exec(), as
// chooseFolder() does.
std::unique_ptr<QFileDialog> QtUiServices::createFileDialog(QWidget *parent, const QString &title,
                                                            const QString &initialPath,
                                                            const QStringList &nameFilters,
                                                            QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title);
    // Set before the other properties, as Qt asks for this option. The search for the tree view
    // and side bar further down also relies on it, since a native dialog has no such child
    // widgets.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // AnyFile lets a save name a file that does not exist yet; opening needs one that does.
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
        // A day, month, hour and minute of two digits each make this about as wide as a short date
        // gets in the locale.
        const QString sampleDate = QLocale::system().toString(
            QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
        const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            // Starts from the larger of the present width and the header's own hint, so a column
            // can grow here but not shrink.
            int width = std::max(header->sectionSize(section), header->sectionSizeHint(section));
            // The last section is taken to be the date column, the order Qt's file dialog uses.
            if (section == header->count() - 1)
                width = std::max(width, metrics.horizontalAdvance(sampleDate) + padding);
            header->resizeSection(section, width);
            columns += width;
        }
    }
    // Stays 0 if no child has this object name, and the width below then simply leaves the side
    // bar out.
    int sideBar = 0;
    if (const auto *side = dialog->findChild<QWidget *>(QStringLiteral("sidebar")))
        sideBar = side->sizeHint().width();
    // 860 is the floor. Columns of 700 and a side bar of 150 give 700 + 150 + 120 = 970, which
    // wins; columns of 500 and a side bar of 130 give 750, so the dialog opens at 860.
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
    // Both file modes used here pick a single file, so the first entry is the whole answer.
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
    // Has to come after createFileDialog(), which has already set the mode for picking an existing
    // file.
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> QtUiServices::askText(QWidget *parent, const QString &title,
                                             const QString &label, const QString &text)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty line comes back as an empty string, not as nullopt, so the caller can tell
    // it from a cancel.
    return dialog.textValue();
}

bool QtUiServices::openWithDesktop(const QString &path)
{
    // fromLocalFile() keeps characters such as # and % as part of the path; read as a URL, a #
    // would begin a fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<CharFormat> QtUiServices::chooseFont(QWidget *parent, const CharFormat &current)
{
    // The dialog is given this object as its UiServices, so it must not outlive it; as a local it
    // cannot.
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
    // Held as QAbstractButton so that clickedButton() can be looked up in it directly. Every entry
    // comes from addButton() as a QPushButton, which is what makes the cast below valid.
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
    // The result is the position in `buttons`: the second of three captions gives 1. The hidden
    // Cancel button is not in `made`, so leaving with Esc gives -1, and callers must allow for
    // that.
    return int(made.indexOf(box.clickedButton()));
}

// Gives one bool per document, in the order of `documents`, or nullopt when the user cancels. Both
// saving and discarding accept the dialog; discarding answers with false for each document.
std::optional<QList<bool>> QtUiServices::askSaveDocuments(QWidget *parent, const QString &title,
                                                          const QString &text,
                                                          const QStringList &documents)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDocumentsDialog"));
    dialog.setWindowTitle(title);
    auto *column = new QVBoxLayout(&dialog);
    auto *label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("documentList"));
    list->setAccessibleName(text);
    label->setBuddy(list);
    // The rows are filled before itemChanged is connected, so ticking them here does not run the
    // caption code. The first button's caption already fits, since every row starts ticked.
    for (const QString &document : documents) {
        auto *item = new QListWidgetItem(document, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    list->setCurrentRow(0);
    column->addWidget(label);
    column->addWidget(list, 1);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *save = buttons->addButton(QCoreApplication::translate("QtUiServices", "保存全部"),
                                           QDialogButtonBox::AcceptRole);
    QPushButton *discard = buttons->addButton(QCoreApplication::translate("QtUiServices", "不保存"),
                                              QDialogButtonBox::DestructiveRole);
    QPushButton *cancel = buttons->addButton(QCoreApplication::translate("QtUiServices", "取消"),
                                             QDialogButtonBox::RejectRole);
    save->setDefault(true);
    column->addWidget(buttons);
    // With some switches off the first button saves only the documents still chosen.
    QObject::connect(list, &QListWidget::itemChanged, save, [list, save] {
        // Worked out afresh from all rows on each change, so ticking the last open row again
        // brings 保存全部 back.
        bool all = true;
        for (int row = 0; row < list->count(); ++row)
            all = all && list->item(row)->checkState() == Qt::Checked;
        save->setText(all ? QCoreApplication::translate("QtUiServices", "保存全部")
                          : QCoreApplication::translate("QtUiServices", "保存所选"));
    });
    // The discard handler writes to this local by reference. That holds because the button can be
    // clicked only while exec() below is running.
    bool discardAll = false;
    QObject::connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Wired to the button itself, because a button box emits neither accepted nor rejected for a
    // destructive button. The flag is what tells this accept from the one made by the save button.
    QObject::connect(discard, &QPushButton::clicked, &dialog, [&dialog, &discardAll] {
        discardAll = true;
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    list->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QList<bool> chosen;
    // With three documents and the second unticked, saving gives true, false, true, and discarding
    // gives three times false. Unticking every row and then saving reads the same as discarding.
    for (int row = 0; row < list->count(); ++row)
        chosen << (!discardAll && list->item(row)->checkState() == Qt::Checked);
    return chosen;
}

UiServices::UnencodableAnswer QtUiServices::askUnencodable(QWidget *parent, const QString &title,
                                                           const QString &text,
                                                           bool offerReferences)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton *utf8 = box.addButton(QCoreApplication::translate("QtUiServices", "保存为 UTF-8"),
                                      QMessageBox::AcceptRole);
    // Stays null when the choice is not offered, which is why the loop and the comparison below
    // test it first.
    QPushButton *references = nullptr;
    if (offerReferences)
        references = box.addButton(QCoreApplication::translate("QtUiServices", "使用字符引用"),
                                   QMessageBox::AcceptRole);
    QPushButton *cancel =
        box.addButton(QCoreApplication::translate("QtUiServices", "取消"), QMessageBox::RejectRole);
    for (QPushButton *button : {utf8, references, cancel}) {
        if (button)
            button->setAccessibleName(button->text());
    }
    // Enter changes nothing by accident: the page's encoding or text changes only on a click.
    box.setDefaultButton(cancel);
    // Esc and the close button count as 取消 as well, so they end in the last return.
    box.setEscapeButton(cancel);
    box.exec();
    // The buttons are compared by pointer because the two that go ahead share AcceptRole, and a
    // role could not tell them apart.
    if (box.clickedButton() == utf8)
        return UnencodableAnswer::SaveAsUtf8;
    // clickedButton() can be null, and without the first test a null would equal a `references`
    // that was never made.
    if (references && box.clickedButton() == references)
        return UnencodableAnswer::UseReferences;
    return UnencodableAnswer::Cancel;
}

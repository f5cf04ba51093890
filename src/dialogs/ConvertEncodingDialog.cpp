/*
 * Lets the user choose a target encoding and previews the result before anything is converted.
 * Each change of the combo box runs updateLists(), which scans the editor's text for charset
 * declarations to rewrite and for characters the target cannot hold. The last combo entry is no
 * encoding but opens a picker, whose answer joins the list through addTarget(). accept() asks for
 * confirmation if characters would be lost, then closes and emits converted(); the conversion
 * itself is left to the receiver.
 */
#include "dialogs/ConvertEncodingDialog.h"

#include "core/CharsetDeclarations.h"
#include "dialogs/EncodingPickerDialog.h"
#include "toolkit/DialogOpener.h"
#include "toolkit/OkCancelButtons.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// How many characters the list shows; the rest are counted.
constexpr int ListedUnencodable = 100;

// A read-only list: the user looks, the dialog decides.
QListWidget *readOnlyList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // Switches off editing only; rows can still be selected, so long lists can be walked with the
    // keyboard.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return list;
}

} // namespace

ConvertEncodingDialog::ConvertEncodingDialog(const TextEncoding &current, SourceEditor *editor,
                                             UiServices *ui, QWidget *parent)
    : QDialog(parent), m_current(current), m_editor(editor), m_ui(ui)
{
    setObjectName(u"ConvertEncodingDialog"_s);
    setWindowTitle(tr("转换编码"));
    auto *column = new QVBoxLayout(this);

    auto *currentLabel = new QLabel(tr("当前编码：%1").arg(current.displayName()), this);
    currentLabel->setObjectName(u"currentEncodingLabel"_s);
    column->addWidget(currentLabel);

    auto *targetLabel = new QLabel(tr("转换为(&T)："), this);
    m_targetCombo = new QComboBox(this);
    m_targetCombo->setObjectName(u"targetCombo"_s);
    // Each entry carries the encoding's key as its data; target() and addTarget() work with that
    // key, not with the displayed name.
    for (const TextEncoding &encoding : TextEncoding::common())
        m_targetCombo->addItem(encoding.displayName(), encoding.key());
    // This entry has no key and must stay last: addTarget(), targetChosen() and updateLists()
    // recognise it by the index count() - 1.
    m_targetCombo->addItem(tr("其他..."));
    targetLabel->setBuddy(m_targetCombo);
    column->addWidget(targetLabel);
    column->addWidget(m_targetCombo);

    m_updateDeclarationsCheck = new QCheckBox(tr("同时更新页面中的编码声明(&U)"), this);
    m_updateDeclarationsCheck->setObjectName(u"updateDeclarationsCheck"_s);
    m_updateDeclarationsCheck->setChecked(true);
    column->addWidget(m_updateDeclarationsCheck);

    auto *declarationLabel = new QLabel(tr("将要修改的声明(&D)："), this);
    m_declarationList = readOnlyList(u"declarationList"_s, this);
    // A list is not named by its label's buddy link: named here for screen readers.
    m_declarationList->setAccessibleName(tr("将要修改的声明"));
    declarationLabel->setBuddy(m_declarationList);
    column->addWidget(declarationLabel);
    column->addWidget(m_declarationList, 1);

    m_unencodableNote = new QLabel(this);
    m_unencodableNote->setObjectName(u"unencodableNote"_s);
    m_unencodableNote->setWordWrap(true);
    m_unencodableList = readOnlyList(u"unencodableList"_s, this);
    m_unencodableList->setAccessibleName(tr("目标编码不能保存的字符"));
    m_unencodableNote->setBuddy(m_unencodableList);
    column->addWidget(m_unencodableNote);
    column->addWidget(m_unencodableList, 1);

    column->addWidget(createOkCancelButtons(this).box);
    resize(560, 460);

    // Most conversions go to UTF-8; a UTF-8 page starts at its own encoding.
    addTarget(current.isUtf8() ? current : TextEncoding::Utf8);
    // Remembered so that targetChosen() has a real encoding to return to when the user picks the
    // last entry.
    m_lastTarget = m_targetCombo->currentIndex();
    // The two signals differ: activated comes only from the user, while currentIndexChanged also
    // follows setCurrentIndex(). Code can thus change the selection and refresh the lists without
    // opening the picker.
    connect(m_targetCombo, &QComboBox::activated, this, &ConvertEncodingDialog::targetChosen);
    connect(m_targetCombo, &QComboBox::currentIndexChanged, this,
            &ConvertEncodingDialog::updateLists);
    connect(m_updateDeclarationsCheck, &QCheckBox::toggled, m_declarationList,
            &QWidget::setEnabled);
    // The initial selection was made before the signals were connected, so the lists need this
    // first fill.
    updateLists();
    m_targetCombo->setFocus();
}

TextEncoding ConvertEncodingDialog::target() const
{
    // An entry whose key gives no encoding falls back to the current one, so callers get a usable
    // value in every case.
    return TextEncoding::fromKey(m_targetCombo->currentData().toString()).value_or(m_current);
}

// Selects `encoding` in the list, adding it above 其他... when it is not there yet.
void ConvertEncodingDialog::addTarget(const TextEncoding &encoding)
{
    int index = m_targetCombo->findData(encoding.key());
    if (index < 0) {
        // The new entry takes the place of the last one and pushes it down: with six entries, it
        // goes in at index 5 and 其他... moves to 6.
        index = m_targetCombo->count() - 1;
        m_targetCombo->insertItem(index, encoding.displayName(), encoding.key());
    }
    m_targetCombo->setCurrentIndex(index);
}

void ConvertEncodingDialog::targetChosen(int index)
{
    // An ordinary choice needs no more than this, because currentIndexChanged has refreshed the
    // lists separately.
    if (index != m_targetCombo->count() - 1) {
        m_lastTarget = index;
        return;
    }
    // 其他...: the whole list, in a dialog of its own; cancelled, the last choice comes back.
    m_targetCombo->setCurrentIndex(m_lastTarget);
    // While a picker is still present, no second one is opened; the selection has already been put
    // back.
    if (m_picker)
        return;
    m_picker = new EncodingPickerDialog(tr("转换为其他编码"), this);
    // The lambda keeps its own copy of the pointer, so it asks the picker that was accepted
    // whatever m_picker holds by then. A picker that was cancelled never gets here.
    connect(m_picker, &QDialog::accepted, this, [this, picker = m_picker] {
        if (const auto chosen = picker->chosen()) {
            addTarget(*chosen);
            // Has to be set by hand, since selecting an entry from code does not emit activated
            // and so bypasses targetChosen().
            m_lastTarget = m_targetCombo->currentIndex();
        }
        m_targetCombo->setFocus();
    });
    DialogOpener::open(m_picker);
}

void ConvertEncodingDialog::updateLists()
{
    if (m_targetCombo->currentIndex() == m_targetCombo->count() - 1)
        return; // 其他... stands for a moment, until the picker answers
    const TextEncoding encoding = target();
    // This is a view, not a copy, so it is used only within this call, before the editor's text
    // can change.
    const QByteArrayView text = m_editor->utf8Text();

    m_declarationList->clear();
    for (const Encodings::DeclarationEdit &edit : Encodings::declarationEdits(text, encoding))
        m_declarationList->addItem(
            tr("第 %1 行：%2 → %3")
                .arg(QString::number(edit.line), edit.before.trimmed(), edit.after.trimmed()));
    // The placeholder row tells an empty result apart from a list that was not filled.
    if (m_declarationList->count() == 0)
        m_declarationList->addItem(tr("（没有要修改的声明）"));

    m_unencodableList->clear();
    m_unencodableCount = 0;
    // The result is limited to 100 characters, while the count receives the full number: with 250
    // of them, the list shows 100 rows and the note names both figures.
    const QList<Encodings::Unencodable> missing =
        Encodings::unencodable(text, encoding, ListedUnencodable, &m_unencodableCount);
    for (const Encodings::Unencodable &character : missing)
        m_unencodableList->addItem(tr("第 %1 行第 %2 列：%3")
                                       .arg(QString::number(character.line),
                                            QString::number(character.column),
                                            Encodings::describeCharacter(character.character)));
    // Three wordings: nothing is lost, more is lost than the list shows, or the list is complete.
    // The middle case compares with the rows actually returned, so the note stays right if the
    // limit changes.
    if (m_unencodableCount == 0)
        m_unencodableNote->setText(
            tr("%1 能保存文本中的全部字符(&C)：").arg(encoding.displayName()));
    else if (m_unencodableCount > missing.size())
        m_unencodableNote->setText(tr("%1 不能保存的字符共 %2 个，下面列出前 %3 个(&C)：")
                                       .arg(encoding.displayName())
                                       .arg(m_unencodableCount)
                                       .arg(missing.size()));
    else
        m_unencodableNote->setText(tr("%1 不能保存的字符共 %2 个(&C)：")
                                       .arg(encoding.displayName())
                                       .arg(m_unencodableCount));
    // With nothing to show, the empty list is disabled and drops out of the Tab order.
    m_unencodableList->setEnabled(m_unencodableCount > 0);
}

void ConvertEncodingDialog::accept()
{
    // The question below relies on the count from the last updateLists() call, which belongs to
    // this same target.
    const TextEncoding encoding = target();
    // Said before anything changes; No leaves the dialog open for another choice.
    if (m_unencodableCount > 0 &&
        !m_ui->askYesNo(this, tr("转换编码"),
                        tr("文本中有 %1 个字符不能用 %2 保存。\n转换后，保存时会询问如何处理它们"
                           "（改存为 UTF-8，或在网页中写成字符引用）。仍要转换吗？")
                            .arg(m_unencodableCount)
                            .arg(encoding.displayName()))) {
        return;
    }
    // The choice is read while the dialog is still open. Closing comes next and the signal after
    // it, so the receiver does its work with this dialog already out of the way.
    const bool updateDeclarations = m_updateDeclarationsCheck->isChecked();
    QDialog::accept();
    emit converted(encoding, updateDeclarations);
    // Gives the keyboard back to the text once the receivers of the signal have run.
    m_editor->setFocus();
}

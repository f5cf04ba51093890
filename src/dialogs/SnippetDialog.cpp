/*
 * Runs the frame around a snippet form: subclasses supply fields and pieces, and this code inserts
 * the pieces into the editor and keeps an optional preview in step with the form. A subclass
 * builds its fields and layout in its constructor; the preview is created later, in showEvent or
 * when a switch is turned on, and then connects itself to the fields present at that moment. Field
 * changes go through schedulePreview to a timer and from there to updatePreview. Once setReplacing
 * has been called, both the preview and the confirm path use its callbacks in place of the built
 * pieces.
 */
#include "dialogs/SnippetDialog.h"

#include "toolkit/DialogFocus.h"
#include "toolkit/FieldComboBox.h"
#include "toolkit/OkCancelButtons.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Without stored preferences (tests, a settings-less window) the choice lasts for the run.
bool previewShownThisRun = false;

} // namespace

SnippetDialog::SnippetDialog(const DialogContext &context, const QString &title, QSize outerSize)
    : QDialog(context.window), m_context(context), m_outerSize(outerSize)
{
    setWindowTitle(title);
    // Accepting or rejecting also deletes the dialog, so a caller that keeps a pointer to it
    // beyond that needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(outerSize);
    m_previewShown =
        m_context.settings ? m_context.settings->markupPreviewShown() : previewShownThisRun;
    // Zero interval and single shot merge a burst of changes: filling three fields in one handler
    // restarts the timer three times, but updatePreview runs once, when control is back in the
    // event loop.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(0);
    connect(m_previewTimer, &QTimer::timeout, this, &SnippetDialog::updatePreview);
}

// Connections are cut here because the child widgets are destroyed later, in the base class
// destructor, when m_previewTimer and the other members can no longer be used. The QPointer
// entries turn null for senders that died earlier, and those are skipped.
SnippetDialog::~SnippetDialog()
{
    // The fields go after this destructor, and a list's model still reports its reset while
    // it goes: no report may reach the half-destroyed dialog.
    for (const QPointer<QObject> &sender : std::as_const(m_watched)) {
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    }
}

// The preview has to wait until here: the base constructor runs before the subclass has made its
// layout and fields, so there would be nothing to attach to or watch. The check on m_preview keeps
// a second show from building it again.
void SnippetDialog::showEvent(QShowEvent *event)
{
    // The fields exist by now: a preview left open last time opens with them.
    if (m_previewShown && !m_preview)
        setPreviewShown(true);
    QDialog::showEvent(event);
    DialogFocus::focusFirstField(this);
}

QToolButton *SnippetDialog::createPreviewSwitch(QWidget *parent)
{
    auto *toggle = new QToolButton(parent);
    toggle->setObjectName(u"previewSwitch"_s);
    toggle->setText(tr("预览"));
    toggle->setAccessibleName(tr("预览"));
    toggle->setToolTip(tr("显示将要插入的代码"));
    toggle->setCheckable(true);
    toggle->setChecked(m_previewShown);
    toggle->setAutoRaise(true);
    // Tab can reach the switch, but clicking it leaves the keyboard focus in the field being
    // edited.
    toggle->setFocusPolicy(Qt::TabFocus);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(m_previewShown ? Qt::DownArrow : Qt::RightArrow);
    // Connected after setChecked, so giving the switch its initial state does not call
    // setPreviewShown and write the setting back.
    connect(toggle, &QToolButton::toggled, this, &SnippetDialog::setPreviewShown);
    m_previewSwitches << toggle;
    return toggle;
}

// Records the choice first, then brings the switches, the pane and the dialog size in line with
// it. If the dialog has no box layout yet, the choice is still stored and showEvent builds the
// pane later. The pane is created once and afterwards only hidden and shown, so the fields are
// connected a single time.
void SnippetDialog::setPreviewShown(bool shown)
{
    m_previewShown = shown;
    previewShownThisRun = shown;
    if (m_context.settings)
        m_context.settings->setMarkupPreviewShown(shown);
    for (QToolButton *toggle : std::as_const(m_previewSwitches)) {
        // Without the blocker, changing another switch would emit toggled and enter this method
        // again.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(shown);
        toggle->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    }
    auto *column = qobject_cast<QBoxLayout *>(layout());
    if (!shown) {
        if (m_preview)
            m_preview->hide();
        // The size is fixed, so hiding the pane alone would leave an empty strip; the design size
        // has to be set again.
        setFixedSize(m_outerSize);
        return;
    }
    if (!m_preview && column) {
        m_preview = new SourceEditor(this);
        m_preview->setObjectName(u"markupPreview"_s);
        m_preview->setAccessibleName(tr("预览"));
        m_preview->setReadOnly(true);
        m_preview->setFocusPolicy(Qt::ClickFocus);
        m_preview->setFixedHeight(PreviewHeight);
        // Copies the editor's font and colours at creation; a later change in the editor does not
        // reach an existing pane.
        if (m_context.editor) {
            m_preview->setCharFormat(m_context.editor->charFormat());
            m_preview->setBackgroundColour(m_context.editor->backgroundColour());
        }
        column->addWidget(m_preview);
        // Runs after the pane exists, because watchFields needs m_preview to leave it and its
        // children out.
        watchFields();
    }
    if (!m_preview)
        return;
    // The extra height is the pane plus the one layout gap above it: a 380 by 120 dialog with a
    // spacing of 6 grows to 380 by 246.
    setFixedSize(m_outerSize + QSize(0, PreviewHeight + column->spacing()));
    m_preview->show();
    updatePreview();
}

// Reads back what the pane holds, so a change whose rebuild is still waiting on the timer is not
// in the result yet.
QString SnippetDialog::previewText() const
{
    if (!m_preview || !m_previewShown)
        return {};
    return QString::fromUtf8(m_preview->utf8Text());
}

// Does nothing while the pane is hidden; turning it on calls updatePreview directly, so changes
// made in the meantime are not lost.
void SnippetDialog::schedulePreview()
{
    if (m_preview && m_previewShown)
        m_previewTimer->start();
}

void SnippetDialog::updatePreview()
{
    if (!m_preview || !m_previewShown)
        return;
    // Read-only for the user; Scintilla refuses the program's changes too while it is set.
    m_preview->setReadOnly(false);
    // A re-edit callback takes precedence over the pieces. Pieces are joined without a separator,
    // so "a" and "b" show as "ab".
    const QString text =
        m_replacingPreview ? m_replacingPreview() : previewPieces().join(QString());
    m_preview->loadUtf8(text.toUtf8());
    m_preview->setReadOnly(true);
}

// Connects the widgets that exist now to schedulePreview and records each sender in m_watched for
// the destructor. A field created after this call is not watched, and its owner must call
// schedulePreview itself.
void SnippetDialog::watchFields()
{
    // Every way a field can change what 确定 inserts: typing, choosing, switching, and rows
    // that the lists gain or lose (the add dialogs fill them from outside).
    for (QWidget *widget : findChildren<QWidget *>()) {
        // The pane's own changes must not trigger another rebuild, and the preview switches do not
        // affect the snippet. For a widget that is no tool button the cast gives null, which is
        // not in the switch list.
        if (widget == m_preview || m_preview->isAncestorOf(widget) ||
            m_previewSwitches.contains(qobject_cast<QToolButton *>(widget)))
            continue;
        m_watched << widget;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            connect(edit, &QLineEdit::textChanged, this, &SnippetDialog::schedulePreview);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            connect(combo, &QComboBox::currentTextChanged, this, &SnippetDialog::schedulePreview);
            connect(combo, &QComboBox::editTextChanged, this, &SnippetDialog::schedulePreview);
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
            connect(text, &QPlainTextEdit::textChanged, this, &SnippetDialog::schedulePreview);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (button->isCheckable())
                connect(button, &QAbstractButton::toggled, this, &SnippetDialog::schedulePreview);
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            QAbstractItemModel *model = view->model();
            // The model and selection model are senders of their own, so the destructor has to
            // disconnect them as well as the view.
            m_watched << model << view->selectionModel();
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    &SnippetDialog::schedulePreview);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &SnippetDialog::schedulePreview);
            connect(model, &QAbstractItemModel::dataChanged, this, &SnippetDialog::schedulePreview);
            connect(model, &QAbstractItemModel::modelReset, this, &SnippetDialog::schedulePreview);
            connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    &SnippetDialog::schedulePreview);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            connect(tabs, &QTabWidget::currentChanged, this, &SnippetDialog::schedulePreview);
        }
    }
}

// Takes ownership of both callbacks. It may be called before or after the dialog is shown: a
// visible pane is refreshed, and a hidden one uses the callback when it opens.
void SnippetDialog::setReplacing(std::function<QString()> preview, std::function<void()> apply)
{
    m_replacingPreview = std::move(preview);
    m_apply = std::move(apply);
    schedulePreview();
}

// The tag is changed before accept, while the dialog and its fields are still there to be read.
// The return value tells the caller that the confirm is dealt with and nothing may be inserted.
bool SnippetDialog::confirmReplacing()
{
    if (!m_apply)
        return false;
    m_apply();
    accept();
    return true;
}

// The replacing check comes first, since a re-edit that fell through would also insert a second
// copy. Pieces are built from the fields at the moment of the click.
void SnippetDialog::confirm()
{
    if (confirmReplacing())
        return;
    insertPieces(buildPieces());
    if (closesOnConfirm())
        accept();
}

void SnippetDialog::insertPieces(const QStringList &pieces)
{
    for (const QString &piece : pieces)
        m_context.editor->insertSnippet(piece);
}

// The picker starts from the last path chosen through this state, not from text typed into the
// field. A choice updates both, and setText lets a watched field refresh the preview.
void SnippetDialog::browseForPath(FileDialogState &state, QLineEdit *pathEdit)
{
    // Before the first choice of this opening the picker starts in the document's folder.
    QString start = state.fileName;
    if (start.isEmpty() && m_context.documentFolder)
        start = m_context.documentFolder();
    const auto chosen = m_context.ui->chooseOpenFile(this, windowTitle(), start, state.nameFilters);
    if (!chosen)
        return;
    state.fileName = *chosen;
    pathEdit->setText(*chosen);
}

// The button's handler keeps a reference to the state, so the state must live as long as the
// button; a member of the dialog does. The edit box needs its parent already, because the button
// is placed in the same one. The returned row has no parent until the caller adds it to a layout.
QBoxLayout *SnippetDialog::pathFieldWithBrowse(QLineEdit *pathEdit, FileDialogState &state)
{
    auto *browse = new QPushButton(tr("..."), pathEdit->parentWidget());
    browse->setObjectName(u"browseButton"_s);
    browse->setAccessibleName(tr("浏览"));
    // A small square button, as high as the field beside it.
    const int side = pathEdit->sizeHint().height();
    // Four pixels wider than high: a field height of 22 gives a button of 26 by 22.
    browse->setFixedSize(side + 4, side);
    connect(browse, &QPushButton::clicked, this,
            [this, pathEdit, &state] { browseForPath(state, pathEdit); });

    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(pathEdit, 1);
    row->addWidget(browse);
    return row;
}

QLineEdit *SnippetDialog::createLineEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

QComboBox *SnippetDialog::createComboBox(const QString &objectName, const QStringList &items,
                                         QWidget *parent)
{
    auto *combo = new FieldComboBox(items, parent);
    combo->setObjectName(objectName);
    return combo;
}

QGroupBox *SnippetDialog::createFrame(const QString &objectName)
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(objectName);
    return frame;
}

// May be called once per dialog, as the assertion checks: a second row would replace the pointers
// behind okButton and cancelButton. A dialog with a second confirm button builds that row itself
// from createOkCancelButtons and createPreviewSwitch.
QWidget *SnippetDialog::createButtonRow()
{
    Q_ASSERT(!m_okButton);
    auto *row = new QWidget(this);
    row->setObjectName(u"buttonRow"_s);
    QToolButton *toggle = createPreviewSwitch(row);
    const OkCancelButtons buttons = createOkCancelButtons(this, [this] { confirm(); });
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toggle);
    layout->addStretch(1);
    layout->addWidget(buttons.box);
    return row;
}

// Without a parent argument the label belongs to the dialog. The accessible name is the label text
// as given, including a trailing colon.
QLabel *SnippetDialog::labelFor(const QString &text, QWidget *field, QWidget *parent)
{
    auto *label = new QLabel(text, parent ? parent : this);
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

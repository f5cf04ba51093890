/*
 * Offers two forms on two tabs, a single-line field and a multi-line area, each with its own
 * confirm button. The first page uses the base dialog's button row and buildPieces; the second has
 * its own row and inserts through insertTextArea. The preview and the default button follow the
 * tab in front. When an existing tag is edited, setInput fills the matching page and disables the
 * other one.
 */
#include "dialogs/TextFieldDialog.h"

#include "dialogs/ListRows.h"
#include "toolkit/DialogOpener.h"
#include "toolkit/OkCancelButtons.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

TextFieldDialog::TextFieldDialog(const DialogContext &context)
    : SnippetDialog(context, tr("文本框"), QSize(326, 261))
{
    // Both pages are added before currentChanged is connected: adding the first tab already makes
    // it current, and the handler needs the confirm buttons that the two page builders create.
    auto *tabs = new QTabWidget(this);
    m_tabs = tabs;
    tabs->setObjectName(u"fieldKindTabs"_s);
    tabs->addTab(createSingleLinePage(), tr("         单行文本框      "));
    tabs->addTab(createMultiLinePage(), tr("         多行文本框      "));
    // Enter confirms the page in front.
    connect(tabs, &QTabWidget::currentChanged, this,
            [this](int index) { (index == 0 ? okButton() : m_areaOkButton)->setDefault(true); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

QWidget *TextFieldDialog::createSingleLinePage()
{
    auto *page = new QWidget;
    page->setObjectName(u"singleLinePage"_s);
    auto *group = new QGroupBox(page);
    m_fieldNameEdit = new QLineEdit(u"text1"_s, group);
    m_fieldNameEdit->setObjectName(u"fieldNameEdit"_s);
    m_fieldValueEdit = new QLineEdit(group);
    m_fieldValueEdit->setObjectName(u"fieldValueEdit"_s);
    m_passwordYesRadio = new QRadioButton(tr("是"), group);
    m_passwordYesRadio->setObjectName(u"passwordYesRadio"_s);
    m_passwordNoRadio = new QRadioButton(tr("否"), group);
    m_passwordNoRadio->setObjectName(u"passwordNoRadio"_s);
    // A plain field unless the user asks for a password field, so "确定" always inserts one.
    m_passwordNoRadio->setChecked(true);
    // The group is exclusive, so checking one radio clears the other; setInput relies on this and
    // sets just one of them.
    auto *passwordChoice = new QButtonGroup(page);
    passwordChoice->addButton(m_passwordYesRadio);
    passwordChoice->addButton(m_passwordNoRadio);

    auto *radios = new QHBoxLayout;
    radios->addWidget(m_passwordYesRadio);
    radios->addWidget(m_passwordNoRadio);
    radios->addStretch();
    auto *passwordLabel = new QLabel(tr("是否为密码域："), group);
    // Set by hand because labelFor would also rename its field, and the radio button's accessible
    // name should stay its own text.
    passwordLabel->setBuddy(m_passwordYesRadio);
    auto *form = new QFormLayout(group);
    form->addRow(labelFor(tr("名称："), m_fieldNameEdit, group), m_fieldNameEdit);
    form->addRow(labelFor(tr("初始值："), m_fieldValueEdit, group), m_fieldValueEdit);
    form->addRow(passwordLabel, radios);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    // This sets okButton(), which the tab handler makes the default button for page 0. It comes
    // after the fields so that Tab reaches it last.
    layout->addWidget(createButtonRow());

    return page;
}

QWidget *TextFieldDialog::createMultiLinePage()
{
    auto *page = new QWidget;
    page->setObjectName(u"multiLinePage"_s);
    auto *group = new QGroupBox(page);
    m_areaNameEdit = new QLineEdit(u"S1"_s, group);
    m_areaNameEdit->setObjectName(u"areaNameEdit"_s);
    m_initialLinesList = new QListWidget(group);
    m_initialLinesList->setObjectName(u"initialLinesList"_s);
    auto *addLineButton = new QPushButton(tr("添加"), group);
    addLineButton->setObjectName(u"addLineButton"_s);
    // Push buttons in a dialog are auto-default, so without this Enter could press the add button
    // in place of the page's confirm button. The delete button needs the same.
    addLineButton->setAutoDefault(false);
    auto *deleteLineButton = new QPushButton(tr("删除"), group);
    deleteLineButton->setObjectName(u"deleteLineButton"_s);
    deleteLineButton->setAutoDefault(false);
    m_areaWidthEdit = new QLineEdit(u"40"_s, group);
    m_areaWidthEdit->setObjectName(u"areaWidthEdit"_s);
    m_areaHeightEdit = new QLineEdit(u"10"_s, group);
    m_areaHeightEdit->setObjectName(u"areaHeightEdit"_s);

    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(addLineButton);
    listButtons->addWidget(deleteLineButton);
    listButtons->addStretch();
    auto *size = new QHBoxLayout;
    size->addWidget(labelFor(tr("宽度："), m_areaWidthEdit, group));
    size->addWidget(m_areaWidthEdit);
    size->addSpacing(12);
    size->addWidget(labelFor(tr("高度："), m_areaHeightEdit, group));
    size->addWidget(m_areaHeightEdit);
    auto *name = new QHBoxLayout;
    name->addWidget(labelFor(tr("名称："), m_areaNameEdit, group));
    name->addWidget(m_areaNameEdit);
    auto *grid = new QGridLayout(group);
    grid->addLayout(name, 0, 0, 1, 3);
    grid->addWidget(labelFor(tr("初始值："), m_initialLinesList, group), 1, 0, 1, 2);
    grid->addWidget(m_initialLinesList, 2, 0, 1, 2);
    grid->addLayout(listButtons, 2, 2);
    grid->addLayout(size, 3, 0, 1, 2);
    grid->setRowStretch(2, 1);

    // createButtonRow allows only one row per dialog, so this page makes its own pair with
    // insertTextArea as the handler. Its confirm button is kept in m_areaOkButton for the tab
    // handler.
    const OkCancelButtons areaButtons = createOkCancelButtons(this, [this] { insertTextArea(); });
    m_areaOkButton = areaButtons.ok;
    m_areaOkButton->setDefault(false); // Enter confirms the page in front
    auto *buttons = new QHBoxLayout;
    // A second switch for the same pane; the base class keeps it in step with the one on the first
    // page.
    buttons->addWidget(createPreviewSwitch(page));
    buttons->addStretch(1);
    buttons->addWidget(areaButtons.box);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(addLineButton, &QPushButton::clicked, this, &TextFieldDialog::showAddLineDialog);
    connect(deleteLineButton, &QPushButton::clicked, this, &TextFieldDialog::deleteInitialLine);
    return page;
}

DialogInputs::TextFieldInput TextFieldDialog::fieldInput() const
{
    // The values fill the struct by position: name, initial value, then whether it is a password
    // field.
    return {m_fieldNameEdit->text(), m_fieldValueEdit->text(), m_passwordYesRadio->isChecked()};
}

// Width and height are passed on as typed, with no number check here. With the starting values and
// the rows "a" and "b", the result is name "S1", width "40", height "10" and the lines "a" and "b"
// in list order.
DialogInputs::TextAreaInput TextFieldDialog::areaInput() const
{
    DialogInputs::TextAreaInput input{
        m_areaNameEdit->text(), m_areaWidthEdit->text(), m_areaHeightEdit->text(), {}};
    input.lines.reserve(m_initialLinesList->count());
    for (int row = 0; row < m_initialLinesList->count(); ++row)
        input.lines << m_initialLinesList->item(row)->text();
    return input;
}

// Both overloads fill one page and then lock the dialog to it, because a tag being edited cannot
// change its kind here. The other page keeps its starting values.
void TextFieldDialog::setInput(const DialogInputs::TextFieldInput &input)
{
    m_fieldNameEdit->setText(input.name);
    m_fieldValueEdit->setText(input.value);
    (input.password ? m_passwordYesRadio : m_passwordNoRadio)->setChecked(true);
    showPageAlone(0);
}

void TextFieldDialog::setInput(const DialogInputs::TextAreaInput &input)
{
    m_areaNameEdit->setText(input.name);
    m_areaWidthEdit->setText(input.width);
    m_areaHeightEdit->setText(input.height);
    // Cleared first, so calling this again replaces the lines and does not add to them.
    m_initialLinesList->clear();
    m_initialLinesList->addItems(input.lines);
    showPageAlone(1);
}

// The page is brought to the front before the others are disabled, because disabling the current
// tab would make the tab widget move to another one. For page 1 the switch also makes
// m_areaOkButton the default.
void TextFieldDialog::showPageAlone(int index)
{
    m_tabs->setCurrentIndex(index);
    for (int page = 0; page < m_tabs->count(); ++page)
        m_tabs->setTabEnabled(page, page == index);
}

// Covers the single-line page whatever tab is in front, since the base confirm that calls it
// belongs to that page's button.
QStringList TextFieldDialog::buildPieces() const
{
    return DialogInputs::pieces(fieldInput());
}

// Unlike buildPieces this depends on the tab: index 1 shows the text area, anything else the
// single-line field. Switching tabs schedules a rebuild through the base class.
QStringList TextFieldDialog::previewPieces() const
{
    return m_tabs->currentIndex() == 1 ? DialogInputs::pieces(areaInput()) : buildPieces();
}

// Handles the second page's confirm as the base does for the first, except that an insertion
// leaves the dialog open; only a re-edit closes it, inside confirmReplacing.
void TextFieldDialog::insertTextArea()
{
    if (confirmReplacing())
        return;
    insertPieces(DialogInputs::pieces(areaInput()));
}

// The child only reports text through lineAdded and does not touch the list. The connection is
// made inside the creating function, so it is made once for each child built.
void TextFieldDialog::showAddLineDialog()
{
    DialogOpener::showChild(m_addLineDialog, [this] {
        auto *child = new AddLineDialog(this);
        connect(child, &AddLineDialog::lineAdded, this, &TextFieldDialog::appendInitialLine);
        return child;
    });
}

// No preview call is needed: the base class watches the list's model and schedules a rebuild when
// rows come or go.
void TextFieldDialog::appendInitialLine(const QString &text)
{
    ListRows::append(m_initialLinesList, text);
}

void TextFieldDialog::deleteInitialLine()
{
    ListRows::remove(m_initialLinesList, ListRows::selectedRow(m_initialLinesList));
}

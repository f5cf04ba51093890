/*
 * Collects the address, title and target of a link and turns them into the pieces of a tag. The
 * constructor builds the fields, input() reads them into one value and setInput() fills them from
 * one. buildPieces() goes through input(), so what is inserted is what input() reports at that
 * moment.
 */
#include "dialogs/HyperlinkDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HyperlinkDialog::HyperlinkDialog(const DialogContext &context)
    : SnippetDialog(context, tr("超连接"), {380, 250})
{
    QGroupBox *urlFrame = createFrame(u"urlFrame"_s);
    m_urlEdit = createLineEdit(u"urlEdit"_s, urlFrame);
    QLabel *urlLabel = labelFor(tr("URL："), m_urlEdit, urlFrame);
    // A changed copy of the label's own font, so family and size stay and just the weight differs.
    QFont bold = urlLabel->font();
    bold.setBold(true);
    urlLabel->setFont(bold);

    auto *schemes = new QHBoxLayout;
    schemes->addWidget(schemeButton(u"httpButton"_s, u"http"_s, u"http://"_s, urlFrame));
    schemes->addWidget(schemeButton(u"httpsButton"_s, u"https"_s, u"https://"_s, urlFrame));
    schemes->addWidget(schemeButton(u"ftpButton"_s, u"ftp"_s, u"ftp://"_s, urlFrame));
    schemes->addWidget(schemeButton(u"mailtoButton"_s, u"mailto"_s, u"mailto:"_s, urlFrame));

    auto *urlForm = new QFormLayout(urlFrame);
    urlForm->addRow(urlLabel, pathFieldWithBrowse(m_urlEdit, m_fileDialog));
    // With no label, the scheme buttons line up in the field column, right under the address.
    urlForm->addRow(nullptr, schemes);

    QGroupBox *attributesFrame = createFrame(u"attributesFrame"_s);
    m_titleEdit = createLineEdit(u"titleEdit"_s, attributesFrame);
    m_targetCombo = createComboBox(
        u"targetCombo"_s, {u"_top"_s, u"_self"_s, u"_blank"_s, u"_parent"_s}, attributesFrame);
    // An untouched dialog therefore gives "_top" as its target.
    m_targetCombo->setCurrentIndex(0);
    auto *attributesForm = new QFormLayout(attributesFrame);
    attributesForm->addRow(labelFor(tr("标题："), m_titleEdit, attributesFrame), m_titleEdit);
    attributesForm->addRow(labelFor(tr("目标："), m_targetCombo, attributesFrame), m_targetCombo);

    auto *column = new QVBoxLayout(this);
    column->addWidget(urlFrame);
    column->addWidget(attributesFrame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

QPushButton *HyperlinkDialog::schemeButton(const QString &objectName, const QString &caption,
                                           const QString &prefix, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // The scheme replaces whatever the field holds, ready for the rest to be typed behind it.
    connect(button, &QPushButton::clicked, this, [this, prefix] {
        // The lambda holds its own copy of the prefix, as the caller's string is a temporary that
        // is gone before the first click.
        m_urlEdit->setText(prefix);
        m_urlEdit->setFocus();
    });
    return button;
}

// Texts are taken as typed, untrimmed and unchecked; an empty field gives an empty string.
DialogInputs::HyperlinkInput HyperlinkDialog::input() const
{
    DialogInputs::HyperlinkInput input;
    input.url = m_urlEdit->text();
    input.title = m_titleEdit->text();
    input.target = m_targetCombo->currentText();
    return input;
}

void HyperlinkDialog::setInput(const DialogInputs::HyperlinkInput &input)
{
    m_urlEdit->setText(input.url);
    m_titleEdit->setText(input.title);
    m_targetCombo->setCurrentText(input.target);
}

QStringList HyperlinkDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}

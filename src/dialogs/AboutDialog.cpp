/*
 * Builds a fixed-size window with the product's name, version and description and a single button.
 * The constructor creates the widgets and lays them out in a grid whose last row, the group of
 * feature texts, takes the spare height; showEvent() later sets the focus. The dialog deletes
 * itself when closed, so it has to be created with new.
 */
#include "dialogs/AboutDialog.h"

#include "toolkit/DialogFocus.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *fixedLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps QLabel from guessing at rich text, so markup in a translated string would
    // show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"AboutDialog"_s);
    setWindowTitle(tr("关于..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(DesignSize);

    QLabel *product = fixedLabel(tr("软件名称： Pagewick"), u"productLabel"_s, this);
    // Major and minor of the project's version: the label reads the same across patch releases.
    QLabel *version =
        fixedLabel(tr("软件版本：") + QStringLiteral(PAGEWICK_RELEASE), u"versionLabel"_s, this);
    QLabel *author = fixedLabel(tr("软件设计： Pagewick 开发组"), u"authorLabel"_s, this);
    m_okButton = new QPushButton(tr("确定"), this);
    m_okButton->setObjectName(u"okButton"_s);
    // Lets Enter press the button even after a click has moved the focus to a selectable label.
    m_okButton->setDefault(true);

    auto *features = new QGroupBox(tr("功能介绍："), this);
    features->setObjectName(u"featuresGroup"_s);
    QLabel *featuresText = fixedLabel(
        tr("Pagewick可以建立普通网页和ASP网页。内容设有html标签，asp等标签，还有css编辑，vb,java等"
           "常用插件的直接调用和自己设计，而且还可以把自己找到的网页特效收集在本软件，方便调用，"
           "让你在网页编辑时得心应手。"),
        u"featuresLabel"_s, features);
    QLabel *thanks = fixedLabel(
        tr("当然，软件也还存在许多不足，这里期待着你的提出和建议，以便本软件能更好的帮助你工作，"
           "最后感谢你使用本软件！"),
        u"thanksLabel"_s, features);
    for (QLabel *label : {featuresText, thanks}) {
        // Without wrapping, each paragraph would ask for one line far wider than the fixed 380
        // pixels.
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    auto *featuresColumn = new QVBoxLayout(features);
    featuresColumn->addWidget(featuresText);
    featuresColumn->addWidget(thanks);
    featuresColumn->addStretch(1);

    auto *grid = new QGridLayout(this);
    grid->addWidget(product, 0, 0);
    grid->addWidget(m_okButton, 0, 1, Qt::AlignRight);
    grid->addWidget(version, 1, 0, 1, 2);
    grid->addWidget(author, 2, 0, 1, 2);
    grid->addWidget(features, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::showEvent(QShowEvent *event)
{
    // The base class handles the event first, so that the focus chosen below has the last word.
    QDialog::showEvent(event);
    DialogFocus::focusFirstField(this);
}

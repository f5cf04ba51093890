/*
 * Shows seven on/off settings as check boxes. The constructor ticks them from Settings, and
 * accept() writes them all back before it closes the dialog. Nothing is written in between, so
 * leaving the dialog any other way changes no setting. A new switch needs its start state in the
 * constructor and its write in accept().
 */
#include "dialogs/PreferencesDialog.h"

#include "toolkit/OkCancelButtons.h"
#include "toolkit/Settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The settings are kept as a plain pointer and not deleted here, so they must outlive the dialog.
PreferencesDialog::PreferencesDialog(Settings *settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(u"PreferencesDialog"_s);
    setWindowTitle(tr("首选项"));
    auto *column = new QVBoxLayout(this);
    // The Tab key follows the order in which widgets are created, so the boxes are created in the
    // order in which the column shows them.
    m_tabBar = new QCheckBox(tr("总是显示标签栏"), this);
    m_tabBar->setObjectName(u"tabBarCheck"_s);
    m_tabBar->setToolTip(tr("只打开一个文档时也显示标签栏"));
    m_tabBar->setChecked(settings->tabBarAlwaysShown());
    m_newTab = new QCheckBox(tr("打开文件时使用新标签页"), this);
    m_newTab->setObjectName(u"newTabCheck"_s);
    m_newTab->setToolTip(tr("“打开”把文件放进新的标签页，而不替换当前文档"));
    m_newTab->setChecked(settings->openInNewTab());
    m_restoreSession = new QCheckBox(tr("启动时恢复上次打开的文件"), this);
    m_restoreSession->setObjectName(u"restoreSessionCheck"_s);
    m_restoreSession->setToolTip(tr("不带文件启动时，重新打开上次退出时打开着的文件"));
    m_restoreSession->setChecked(settings->restoreSession());
    m_completion = new QCheckBox(tr("输入时自动弹出补全列表"), this);
    m_completion->setObjectName(u"completionCheck"_s);
    m_completion->setToolTip(
        tr("输入“<”、“</”、标签中的空格、“=”、ASP 对象后的“.”或 CSS 中的“:”时列出可用的词；"
           "关闭后仍可按 Ctrl+Space 打开"));
    m_completion->setChecked(settings->completionOpensItself());
    m_closeTags = new QCheckBox(tr("自动补全结束标签"), this);
    m_closeTags->setObjectName(u"closeTagsCheck"_s);
    m_closeTags->setToolTip(tr("输入开始标签的“>”时，在光标后插入对应的结束标签"));
    m_closeTags->setChecked(settings->closeTags());
    column->addWidget(m_tabBar);
    column->addWidget(m_newTab);
    column->addWidget(m_restoreSession);
    column->addWidget(m_completion);
    column->addWidget(m_closeTags);
    m_pairMarking = new QCheckBox(tr("标记配对的标签"), this);
    m_pairMarking->setObjectName(u"pairMarkingCheck"_s);
    m_pairMarking->setToolTip(tr("光标在标签或 ASP 语句块中时，标出与之配对的另一半"));
    m_pairMarking->setChecked(settings->pairMarking());
    m_folding = new QCheckBox(tr("代码折叠"), this);
    m_folding->setObjectName(u"foldingCheck"_s);
    m_folding->setToolTip(tr("显示折叠栏，可以折叠元素、ASP 和脚本块、CSS 规则"));
    m_folding->setChecked(settings->folding());
    column->addWidget(m_pairMarking);
    column->addWidget(m_folding);
    // Takes the spare height, which keeps the boxes together at the top and the buttons at the
    // bottom.
    column->addStretch(1);
    column->addWidget(createOkCancelButtons(this).box);
    // The keyboard starts at the first box and not at a button.
    m_tabBar->setFocus();
}

// Every setter is called, whether or not its box was changed. The base accept() comes last, so
// whoever waits for the dialog to be accepted finds the new values already stored.
void PreferencesDialog::accept()
{
    m_settings->setTabBarAlwaysShown(m_tabBar->isChecked());
    m_settings->setOpenInNewTab(m_newTab->isChecked());
    m_settings->setRestoreSession(m_restoreSession->isChecked());
    m_settings->setCompletionOpensItself(m_completion->isChecked());
    m_settings->setCloseTags(m_closeTags->isChecked());
    m_settings->setPairMarking(m_pairMarking->isChecked());
    m_settings->setFolding(m_folding->isChecked());
    QDialog::accept();
}

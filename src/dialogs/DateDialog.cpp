/*
 * Offers the weekday and date forms of one day and joins the chosen pair into the text to insert.
 * The constructor fills both widgets, and buildPieces() later reads back the wording they show, so
 * no date is stored or formatted again.
 */
#include "dialogs/DateDialog.h"

#include "core/Clock.h"
#include "core/DateSnippets.h"
#include "dialogs/ListRows.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

DateDialog::DateDialog(const DialogContext &context)
    : SnippetDialog(context, tr("日期"), QSize(297, 244))
{
    auto *group = new QGroupBox(this);
    // Read once, so both widgets describe the same day even when midnight passes while they are
    // filled. A dialog left open overnight keeps the day it was built on.
    const QDate today = Clock::today();
    m_weekdayCombo = createComboBox(u"weekdayCombo"_s, DateSnippets::weekdayForms(today), group);
    m_weekdayCombo->setCurrentIndex(0);
    m_dateFormatList = new QListWidget(group);
    m_dateFormatList->setObjectName(u"dateFormatList"_s);
    m_dateFormatList->addItems(DateSnippets::dateForms(today));

    auto *form = new QFormLayout(group);
    form->addRow(labelFor(tr("星期格式："), m_weekdayCombo, group), m_weekdayCombo);
    form->addRow(labelFor(tr("日期格式："), m_dateFormatList, group), m_dateFormatList);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(createButtonRow());
}

QStringList DateDialog::buildPieces() const
{
    // With no date chosen the date part is empty.
    const QListWidgetItem *date = m_dateFormatList->item(ListRows::selectedRow(m_dateFormatList));
    return DateSnippets::dateText(m_weekdayCombo->currentText(), date ? date->text() : QString());
}

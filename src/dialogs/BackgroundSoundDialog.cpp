/*
 * Collects a media path and a play count and turns them into the pieces of a snippet. input() and
 * setInput() move the two fields to and from one value, and buildPieces() goes through input(), so
 * inserting and editing again rely on the same mapping.
 */
#include "dialogs/BackgroundSoundDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BackgroundSoundDialog::BackgroundSoundDialog(const DialogContext &context)
    : SnippetDialog(context, tr("背景音乐"), {380, 208})
{
    QGroupBox *frame = createFrame(u"soundFrame"_s);
    m_pathEdit = createLineEdit(u"pathEdit"_s, frame);
    m_loopCountEdit = createLineEdit(u"loopCountEdit"_s, frame);
    m_loopCountEdit->setFixedWidth(80);
    auto *hintLabel = new QLabel(tr("提示："), frame);
    hintLabel->setObjectName(u"hintLabel"_s);
    auto *loopHintLabel = new QLabel(tr("循环播放请输入 -1"), frame);
    loopHintLabel->setObjectName(u"loopHintLabel"_s);
    // Indents the second hint by the width of the first label, so that its text starts where "提示："
    // ends, whatever the font or translation.
    loopHintLabel->setIndent(hintLabel->sizeHint().width());

    auto *grid = new QGridLayout(frame);
    grid->setColumnStretch(1, 1);
    grid->addWidget(labelFor(tr("媒体路径："), m_pathEdit, frame), 0, 0);
    grid->addLayout(pathFieldWithBrowse(m_pathEdit, m_fileDialog), 0, 1);
    grid->addWidget(labelFor(tr("播放次数："), m_loopCountEdit, frame), 1, 0);
    grid->addWidget(m_loopCountEdit, 1, 1, Qt::AlignLeft);
    grid->addWidget(hintLabel, 2, 1);
    grid->addWidget(loopHintLabel, 3, 1);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

DialogInputs::BackgroundSoundInput BackgroundSoundDialog::input() const
{
    DialogInputs::BackgroundSoundInput input;
    input.path = m_pathEdit->text();
    // The count stays text: "-1" for endless play, or an empty field, travels on unchanged and is
    // not parsed here.
    input.loopCount = m_loopCountEdit->text();
    return input;
}

void BackgroundSoundDialog::setInput(const DialogInputs::BackgroundSoundInput &input)
{
    // Both fields are overwritten, so nothing from an earlier input remains.
    m_pathEdit->setText(input.path);
    m_loopCountEdit->setText(input.loopCount);
}

QStringList BackgroundSoundDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}

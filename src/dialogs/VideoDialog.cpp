/*
 * Collects a video's path, height and width as text and turns them into snippet pieces. The
 * constructor builds the fields, setInput() fills them, and buildPieces() passes what input()
 * reads back to DialogInputs::pieces().
 */
#include "dialogs/VideoDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

VideoDialog::VideoDialog(const DialogContext &context)
    : SnippetDialog(context, tr("插入的mp媒体"), {380, 202})
{
    QGroupBox *frame = createFrame(u"videoFrame"_s);
    // The header gives these pointers no initial value, so the fields must exist before the form
    // rows below use them.
    m_pathEdit = createLineEdit(u"pathEdit"_s, frame);
    m_heightEdit = createLineEdit(u"heightEdit"_s, frame);
    m_widthEdit = createLineEdit(u"widthEdit"_s, frame);
    // Sizes are short numbers: short fields.
    m_heightEdit->setFixedWidth(80);
    m_widthEdit->setFixedWidth(80);

    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(tr("视频文件路径："), m_pathEdit, frame),
                 pathFieldWithBrowse(m_pathEdit, m_fileDialog));
    form->addRow(labelFor(tr("高度："), m_heightEdit, frame), m_heightEdit);
    form->addRow(labelFor(tr("宽度："), m_widthEdit, frame), m_widthEdit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    // Takes the spare height, keeping the frame at the top and the buttons at the bottom.
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

DialogInputs::VideoInput VideoDialog::input() const
{
    DialogInputs::VideoInput input;
    input.path = m_pathEdit->text();
    // Sizes stay text, with no conversion here: an empty field gives an empty string.
    input.width = m_widthEdit->text();
    input.height = m_heightEdit->text();
    return input;
}

void VideoDialog::setInput(const DialogInputs::VideoInput &input)
{
    m_pathEdit->setText(input.path);
    m_widthEdit->setText(input.width);
    m_heightEdit->setText(input.height);
}

QStringList VideoDialog::buildPieces() const
{
    // Read from the fields on each call, so the pieces follow the latest edits.
    return DialogInputs::pieces(input());
}

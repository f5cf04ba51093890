#include "dialogs/VideoDialog.h"

#include "core/MediaSnippets.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

VideoDialog::VideoDialog(const DialogContext &context)
    : SnippetDialog(context, u"插入的mp媒体"_s, {380, 202})
{
    QGroupBox *frame = createFrame(u"videoFrame"_s);
    m_pathEdit = createLineEdit(u"pathEdit"_s, frame);
    m_heightEdit = createLineEdit(u"heightEdit"_s, frame);
    m_widthEdit = createLineEdit(u"widthEdit"_s, frame);
    // Sizes are short numbers: short fields.
    m_heightEdit->setFixedWidth(80);
    m_widthEdit->setFixedWidth(80);

    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(u"视频文件路径："_s, m_pathEdit, frame),
                 pathFieldWithBrowse(m_pathEdit, m_fileDialog));
    form->addRow(labelFor(u"高度："_s, m_heightEdit, frame), m_heightEdit);
    form->addRow(labelFor(u"宽度："_s, m_widthEdit, frame), m_widthEdit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

QStringList VideoDialog::buildPieces() const
{
    return MediaSnippets::video(m_pathEdit->text(), m_widthEdit->text(), m_heightEdit->text());
}

/*
 * Collects the path, size, alignment, border, alternative text and map name of an image and turns
 * them into the pieces to insert. The constructor builds the fields and gives the file picker its
 * image filter, input() reads the fields into one value, and setInput() does the reverse.
 * buildPieces() works from input() alone, so a new field has to be added to both of them to
 * survive editing a tag again.
 */
#include "dialogs/ImageDialog.h"

#include "core/FileFilters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ImageDialog::ImageDialog(const DialogContext &context)
    : SnippetDialog(context, tr("图片设置"), {380, 230})
{
    // A picker of its own: sharing the document's open/save file name would make a later
    // save propose the picture's path and write the page over the picture.
    m_fileDialog.nameFilters = FileFilters::toNameFilters(FileFilters::imageFilter());

    QGroupBox *frame = createFrame(u"imageFrame"_s);
    m_pathEdit = createLineEdit(u"pathEdit"_s, frame);
    m_widthEdit = createLineEdit(u"widthEdit"_s, frame);
    m_heightEdit = createLineEdit(u"heightEdit"_s, frame);
    m_alignCombo = createComboBox(u"alignCombo"_s, {u"top"_s, u"middle"_s, u"bottom"_s}, frame);
    m_alignCombo->setCurrentIndex(-1); // no alignment until the user picks or types one
    // With the edit text empty as well, currentText() is empty and input() reports no alignment
    // for an untouched dialog.
    m_alignCombo->clearEditText();
    m_borderEdit = createLineEdit(u"borderEdit"_s, frame);
    m_altEdit = createLineEdit(u"altEdit"_s, frame);
    m_mapNameEdit = createLineEdit(u"mapNameEdit"_s, frame);

    // Four rows of label and field pairs; the path takes the whole first row.
    auto *grid = new QGridLayout(frame);
    // Columns 1 and 3 hold the fields and share the spare width equally; the label columns keep
    // their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->addWidget(labelFor(tr("图片位置："), m_pathEdit, frame), 0, 0);
    // One row high and three columns wide: the path field covers columns 1 to 3, beside its label
    // in column 0.
    grid->addLayout(pathFieldWithBrowse(m_pathEdit, m_fileDialog), 0, 1, 1, 3);
    // Puts two labelled fields in one row, in columns 0 and 1 and columns 2 and 3. Row 0 belongs
    // to the path, so the calls start at 1.
    const auto addPair = [this, grid, frame](int row, const QString &leftLabel, QWidget *left,
                                             const QString &rightLabel, QWidget *right) {
        grid->addWidget(labelFor(leftLabel, left, frame), row, 0);
        grid->addWidget(left, row, 1);
        grid->addWidget(labelFor(rightLabel, right, frame), row, 2);
        grid->addWidget(right, row, 3);
    };
    addPair(1, tr("宽度："), m_widthEdit, tr("高度："), m_heightEdit);
    addPair(2, tr("文本环绕："), m_alignCombo, tr("边框："), m_borderEdit);
    addPair(3, tr("ALT："), m_altEdit, tr("地图名称："), m_mapNameEdit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

// Width, height and border stay text: nothing here checks that they are numbers, so a value such
// as "50%" passes through unchanged.
DialogInputs::ImageInput ImageDialog::input() const
{
    DialogInputs::ImageInput input;
    input.path = m_pathEdit->text();
    input.width = m_widthEdit->text();
    input.height = m_heightEdit->text();
    input.align = m_alignCombo->currentText();
    input.border = m_borderEdit->text();
    input.alt = m_altEdit->text();
    input.mapName = m_mapNameEdit->text();
    return input;
}

void ImageDialog::setInput(const DialogInputs::ImageInput &input)
{
    m_pathEdit->setText(input.path);
    m_widthEdit->setText(input.width);
    m_heightEdit->setText(input.height);
    m_alignCombo->setCurrentText(input.align);
    m_borderEdit->setText(input.border);
    m_altEdit->setText(input.alt);
    m_mapNameEdit->setText(input.mapName);
}

QStringList ImageDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}

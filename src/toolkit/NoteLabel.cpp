/*
 * Keeps a label's text, its accessible name and the description of one linked field in step, which
 * a plain setText() call would not do.
 */
#include "toolkit/NoteLabel.h"

using namespace Qt::StringLiterals;

NoteLabel::NoteLabel(const QString &caption, QWidget *parent) : QLabel(parent), m_caption(caption)
{
    setAccessibleName(caption);
}

void NoteLabel::setNote(const QString &text)
{
    setText(text);
    setAccessibleName(text.isEmpty() ? m_caption : m_caption + u" "_s + text);
    if (m_field)
        m_field->setAccessibleDescription(text);
}

void NoteLabel::heardIn(QWidget *field)
{
    m_field = field;
    if (m_field)
        m_field->setAccessibleDescription(text());
}

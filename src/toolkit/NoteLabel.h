#pragma once

#include <QLabel>
#include <QPointer>

// A line that changes as the user works: a match count, a result, an error. A screen reader
// reads it as its caption and its text ("查找结果 共 3 处匹配"), and hears each change where
// the user works: the field given to heardIn() carries the note as its description, which
// screen readers speak when it changes on the focused field. Qt reports both changes to
// assistive tools (name and description changed).
class NoteLabel : public QLabel
{
    Q_OBJECT

public:
    explicit NoteLabel(const QString &caption, QWidget *parent = nullptr);

    void setNote(const QString &text);
    void heardIn(QWidget *field);

private:
    QString m_caption;
    QPointer<QWidget> m_field;
};

#pragma once

#include "core/TextEncoding.h"

#include <QDialog>
#include <QPointer>

class EncodingPickerDialog;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class SourceEditor;
class UiServices;

// 文件 ▸ 转换编码...: the encoding the document is written in from the next save on. Before
// anything changes it shows the declaration lines it will put right (meta, http-equiv, ASP
// CodePage and Response.Charset, CSS @charset) and the characters the target cannot hold;
// OK with such characters asks first; then converted() says what the user chose.
class ConvertEncodingDialog : public QDialog
{
    Q_OBJECT

public:
    // `current`: the document's encoding now; `editor` holds its text.
    ConvertEncodingDialog(const TextEncoding &current, SourceEditor *editor, UiServices *ui,
                          QWidget *parent = nullptr);

    // The encoding chosen in the list.
    TextEncoding target() const;

    void accept() override;

signals:
    // OK: the text is to be written in `target`, its declarations changed to match it when
    // `updateDeclarations`.
    void converted(const TextEncoding &target, bool updateDeclarations);

private:
    void targetChosen(int index);
    void addTarget(const TextEncoding &encoding);
    // The two lists for the target and the text as it is now.
    void updateLists();

    TextEncoding m_current;
    SourceEditor *m_editor;
    UiServices *m_ui;
    QComboBox *m_targetCombo;
    QCheckBox *m_updateDeclarationsCheck;
    QListWidget *m_declarationList;
    QLabel *m_unencodableNote;
    QListWidget *m_unencodableList;
    int m_lastTarget = 0; // back to it when 其他... is cancelled
    qsizetype m_unencodableCount = 0;
    QPointer<EncodingPickerDialog> m_picker;
};

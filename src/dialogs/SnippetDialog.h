#pragma once

#include "dialogs/DialogContext.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The shared pattern of the snippet dialogs: built fresh on every opening and deleted on
// close, a fixed frame, "确定" builds the pieces and hands them to the editor one by one,
// "取消" and the frame's close box insert nothing.
class SnippetDialog : public QDialog
{
    Q_OBJECT

public:
    SnippetDialog(const DialogContext &context, const QString &title, QSize outerSize);
    ~SnippetDialog() override;

    // Null until the dialog has built its button row.
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The "预览" pane below the dialog: exactly the text 确定 would insert now, coloured like
    // the editor, read-only. Shown or not is remembered between openings and runs; while it
    // is hidden the dialog keeps its design size.
    void setPreviewShown(bool shown);
    bool isPreviewShown() const { return m_previewShown; }
    // The preview's text; empty while it is hidden.
    QString previewText() const;
    static constexpr int PreviewHeight = 120;

    // Re-editing a tag of the document: 确定 calls `apply` in place of inserting and closes
    // the dialog, and the preview shows `preview()`, the text that takes the tag's place.
    void setReplacing(std::function<QString()> preview, std::function<void()> apply);

    // A file picker's state that lasts for one opening of a dialog: the last chosen path.
    struct FileDialogState
    {
        QString fileName;
        QStringList nameFilters; // empty: every file is listed
    };

protected:
    // The snippet from the fields as they stand now, one entry per insertion.
    virtual QStringList buildPieces() const = 0;
    // Whether a confirm closes the dialog (a few stay open for the next insertion).
    virtual bool closesOnConfirm() const { return true; }
    // What the preview shows: what the 确定 in front would insert (the build of most dialogs).
    virtual QStringList previewPieces() const { return buildPieces(); }

    // Fills `pathEdit` with a file chosen in an open-file picker that starts from the state's
    // last choice. A cancelled picker leaves the field as it was.
    void browseForPath(FileDialogState &state, QLineEdit *pathEdit);

    // A "..." button named browseButton that browses into `pathEdit` with `state`, and the row
    // holding both: the button stands at the right end of the field.
    QBoxLayout *pathFieldWithBrowse(QLineEdit *pathEdit, FileDialogState &state);

    // An edit box and an editable combo box (the user may pick an item or type any text,
    // which stays as typed; typing never adds items) named as the design names them.
    QLineEdit *createLineEdit(const QString &objectName, QWidget *parent);
    QComboBox *createComboBox(const QString &objectName, const QStringList &items, QWidget *parent);

    // A group box without caption that only frames fields.
    QGroupBox *createFrame(const QString &objectName);

    // The dialog's bottom row: the "预览" switch at the left, "确定" and "取消" at the right.
    // Built after the fields, so Tab reaches the buttons last; 确定 inserts the snippet.
    QWidget *createButtonRow();
    // A "预览" switch for a row of the dialog's own (all of a dialog's switches act together).
    QToolButton *createPreviewSwitch(QWidget *parent);
    // Rebuilds the preview soon (the fields are watched; call this for other changes).
    void schedulePreview();

    // Inserts the pieces into the editor, in order.
    void insertPieces(const QStringList &pieces);
    // The 确定 of a re-edit: applies the fields to the tag and closes. False when the dialog
    // is not re-editing (it inserts).
    bool confirmReplacing();

    // A label whose buddy is `field`, so the field's accessible name is the label's text.
    QLabel *labelFor(const QString &text, QWidget *field, QWidget *parent = nullptr);

    const DialogContext &context() const { return m_context; }

    // The keyboard starts in the first field.
    void showEvent(QShowEvent *event) override;

private:
    void confirm();
    void watchFields();
    void updatePreview();

    DialogContext m_context;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QSize m_outerSize;
    bool m_previewShown = false;
    QList<QToolButton *> m_previewSwitches;
    QList<QPointer<QObject>> m_watched;
    class SourceEditor *m_preview = nullptr;
    class QTimer *m_previewTimer = nullptr;
    std::function<QString()> m_replacingPreview;
    std::function<void()> m_apply;
};

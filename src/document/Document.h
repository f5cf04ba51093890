#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DocumentController;
class RecoveryKeeper;
class SourceEditor;
class UiServices;
class QWidget;

// One open document, made and destroyed as one: its editor, the controller that opens, loads
// and saves it and watches its file on disk, and the keeper of its recovery copy. The window
// places the editor in its layout, but the editor goes with the document: the controller and
// the keeper always go first, while the editor they work on is still whole.
class Document : public QObject
{
    Q_OBJECT

public:
    // `window`: where the document's questions appear; the editor starts as its child.
    Document(UiServices *ui, QWidget *window, QObject *parent = nullptr);
    ~Document() override;

    SourceEditor *editor() const;
    DocumentController *controller() const { return m_controller.get(); }

    // Keeps a recovery copy of the modified text in `folder` from now on (a keeper made
    // before is replaced). When the folder cannot be used the keeper is inactive and the
    // document works on without copies.
    RecoveryKeeper *keepRecoveryCopies(const QString &folder);
    // Null until keepRecoveryCopies().
    RecoveryKeeper *recovery() const { return m_recovery.get(); }

private:
    UiServices *m_ui;
    QWidget *m_window;
    QPointer<SourceEditor> m_editor;
    std::unique_ptr<DocumentController> m_controller;
    std::unique_ptr<RecoveryKeeper> m_recovery;
};

#include "document/Document.h"

#include "document/DocumentController.h"
#include "document/RecoveryKeeper.h"
#include "toolkit/SourceEditor.h"

Document::Document(UiServices *ui, QWidget *window, QObject *parent)
    : QObject(parent), m_ui(ui), m_window(window), m_editor(new SourceEditor(window)),
      m_controller(std::make_unique<DocumentController>(m_editor, ui, window))
{}

Document::~Document()
{
    // A clean end removes the recovery copy; a load still running stops and gives the editor
    // its previous text back, so the editor must still be there for both.
    m_recovery.reset();
    m_controller.reset();
    delete m_editor; // unless the window has already taken it down with itself
}

SourceEditor *Document::editor() const
{
    return m_editor;
}

RecoveryKeeper *Document::keepRecoveryCopies(const QString &folder)
{
    m_recovery.reset();
    m_recovery =
        std::make_unique<RecoveryKeeper>(m_controller.get(), m_editor, m_ui, m_window, folder);
    return m_recovery.get();
}

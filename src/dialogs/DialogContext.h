#pragma once

#include <QString>

#include <functional>

class Settings;
class SourceEditor;
class UiServices;
class QWidget;

// What a dialog may reach: the editor it inserts into, the UI services for pickers and
// questions, the main window as its parent, and where the document lives.
struct DialogContext
{
    SourceEditor *editor = nullptr;
    UiServices *ui = nullptr;
    QWidget *window = nullptr;
    // The folder of the open document's file, empty while it has none: where a browse for a
    // path starts.
    std::function<QString()> documentFolder;
    // Where the dialogs remember their small choices between runs; null: for this run only.
    Settings *settings = nullptr;
};

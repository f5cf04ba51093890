#pragma once

class SourceEditor;
class UiServices;
class QWidget;

// What a dialog may reach: the editor it inserts into, the UI services for pickers and
// questions, and the main window as its parent.
struct DialogContext
{
    SourceEditor *editor = nullptr;
    UiServices *ui = nullptr;
    QWidget *window = nullptr;
};

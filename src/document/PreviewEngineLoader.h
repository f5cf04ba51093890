#pragma once

#include "core/PreviewEngineCheck.h"

#include <QString>
#include <QStringList>

class PreviewEngine;
class QWidget;

// Finds and loads the browser engine plugin on first use. A loaded plugin stays loaded.
namespace PreviewEngineLoader {

// The plugin's file name.
inline constexpr char FileName[] = "pagewick-preview.so";

// Where the plugin is looked for, in order: the install location relative to the program,
// then beside the program (the build tree).
QStringList candidates();

// Use exactly this file instead of the candidates (tests); empty restores the search.
void setPluginFile(const QString &path);

// The engine as a child of `parent`, or null with `problem` saying why it could not start.
// What the engine would end the whole program over is checked first (PreviewEngineCheck), and
// then it is not started at all.
PreviewEngine *create(QWidget *parent, PreviewEngineCheck::Problem *problem);

} // namespace PreviewEngineLoader

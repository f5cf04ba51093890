#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class UiServices;
class QWidget;

// A window holds one document, so each file named on the command line after the first (a file
// manager passes all the files selected) opens in a Pagewick of its own.
namespace ExtraWindows {

// Starts `program` with `arguments`, not waiting for it; false when it could not be started.
using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

bool startDetached(const QString &program, const QStringList &arguments);

// The arguments that make a new Pagewick open `path`: the options every window shares, then
// "--" so that a file name starting with a dash stays a file name, then the absolute path.
QStringList argumentsFor(const QString &path, const QStringList &sharedOptions = {});

// Starts this program once per path, in order. The files whose window could not be started are
// named in one message.
void open(const QStringList &paths, UiServices *ui, QWidget *parent,
          const QStringList &sharedOptions = {}, const Launcher &launch = startDetached);

} // namespace ExtraWindows

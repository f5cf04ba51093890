#pragma once

#include "core/TextEncoding.h"

#include <QByteArray>
#include <QString>

// The site panel's file work that needs no widgets: names the user types, and what a new
// file starts with.
namespace SiteFiles {

// Why `name` cannot be the name of a new or renamed file or folder, or empty when it can.
// The name is taken as typed, apart from blanks around it, which the caller trims.
QString nameProblem(const QString &name);

// The encoding most pages of `folder` are in, judged from a few small pages that say
// something about it (characters beyond ASCII, or a declared charset); GBK when they do not.
TextEncoding prevailingEncoding(const QString &folder);

// The bytes of a new file named `fileName` in `encoding`: the start-up page for .htm, .html
// and .shtml, the ASP skeleton for .asp, nothing for anything else. The page's charset
// declaration names `encoding`.
QByteArray newFileBytes(const QString &fileName, const TextEncoding &encoding);

} // namespace SiteFiles

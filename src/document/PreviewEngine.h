#pragma once

#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <QVariant>

#include <functional>

class QWidget;

// What the live preview needs from a browser engine. The engine lives in a plugin loaded when
// the preview first opens, so a program that never shows the preview never loads it.
class PreviewEngine
{
public:
    struct Handlers
    {
        std::function<void(bool ok)> loaded;
        // The renderer crashed or was killed; the page is gone until the next load.
        std::function<void()> rendererGone;
        // The page's script kept the renderer busy past all patience, even on a fresh renderer;
        // the renderer was ended and the page is gone until the next load.
        std::function<void()> scriptHung;
    };

    virtual ~PreviewEngine() = default;

    // The view; a child of the parent it was created with, which owns it (and this engine).
    virtual QWidget *widget() = 0;
    virtual void setHandlers(Handlers handlers) = 0;
    // Shows `html` as the page saved at `documentPath` (empty: never saved). Files outside
    // the document's folder and the network are refused unless `allowOutside`. A renderer
    // that a script keeps busy is replaced, so a new text always gets through.
    virtual void showPage(const QString &html, const QString &documentPath, bool allowOutside) = 0;
    // The requests the engine made, as URLs, split by the policy's answer (since the engine
    // started or the log was last cleared).
    virtual QStringList blockedRequests() const = 0;
    virtual QStringList allowedRequests() const = 0;
    virtual void clearRequestLog() = 0;
    virtual void runJavaScript(const QString &script,
                               const std::function<void(const QVariant &)> &done) = 0;
};

// The plugin's root object implements this.
class PreviewEngineFactory
{
public:
    virtual ~PreviewEngineFactory() = default;
    // Null, with `error` said in the user's words, when the engine cannot start.
    virtual PreviewEngine *create(QWidget *parent, QString *error) = 0;
};

#define PAGEWICK_PREVIEW_ENGINE_IID "io.github.pagewick.PreviewEngineFactory/2"
Q_DECLARE_INTERFACE(PreviewEngineFactory, PAGEWICK_PREVIEW_ENGINE_IID)

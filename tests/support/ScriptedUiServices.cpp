/*
 * Stands in for the real dialogs during tests. Each question is recorded first and then answered
 * from the front of its own queue, so a test must queue answers of one kind in the order they will
 * be asked. An empty queue goes through unanswered, which counts and reports the question, after
 * which the caller gets a declining value and carries on. Showing an error and opening a file on
 * the desktop use no queue.
 */
#include "ScriptedUiServices.h"

#include <QtTest>

void ScriptedUiServices::unanswered(const QString &what)
{
    ++unexpected;
    // The test fails here, naming the question, instead of going on with a made-up answer.
    const QByteArray message = "unexpected question: " + what.toUtf8();
    // Outside a test function there is no test to mark as failed, so the process ends with the
    // message instead.
    if (!QTest::currentTestFunction())
        qFatal("%s", message.constData());
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

UiServices::Answer ScriptedUiServices::askYesNoCancel(QWidget *, const QString &,
                                                      const QString &text)
{
    // Logged before the queue is checked, so even an unanswered question appears in the list.
    questions << text;
    if (yesNoCancelAnswers.isEmpty()) {
        unanswered(text);
        return Answer::Cancel;
    }
    return yesNoCancelAnswers.dequeue();
}

bool ScriptedUiServices::askYesNo(QWidget *, const QString &, const QString &text)
{
    questions << text;
    if (yesNoAnswers.isEmpty()) {
        unanswered(text);
        // This question has no cancel, so No is the declining answer.
        return false;
    }
    return yesNoAnswers.dequeue();
}

void ScriptedUiServices::showError(QWidget *, const QString &, const QString &text)
{
    errors << text;
}

std::optional<QString> ScriptedUiServices::chooseOpenFile(QWidget *, const QString &title,
                                                          const QString &initialPath,
                                                          const QStringList &nameFilters)
{
    openRequests << FileRequest{title, initialPath, nameFilters};
    if (openFileAnswers.isEmpty()) {
        unanswered(title);
        return std::nullopt;
    }
    // A queued nullopt looks the same to the caller as the fallback above, but it does not raise
    // `unexpected` or fail the test.
    return openFileAnswers.dequeue();
}

std::optional<QString> ScriptedUiServices::chooseSaveFile(QWidget *, const QString &title,
                                                          const QString &initialPath,
                                                          const QStringList &nameFilters)
{
    saveRequests << FileRequest{title, initialPath, nameFilters};
    if (saveFileAnswers.isEmpty()) {
        unanswered(title);
        return std::nullopt;
    }
    return saveFileAnswers.dequeue();
}

std::optional<QString> ScriptedUiServices::chooseFolder(QWidget *, const QString &title,
                                                        const QString &initialPath)
{
    folderRequests << FileRequest{title, initialPath, {}};
    if (folderAnswers.isEmpty()) {
        unanswered(title);
        return std::nullopt;
    }
    return folderAnswers.dequeue();
}

std::optional<QString> ScriptedUiServices::askText(QWidget *, const QString &, const QString &label,
                                                   const QString &text)
{
    textPrompts << text;
    if (textAnswers.isEmpty()) {
        // The failure names the field's caption, because the starting text logged above may be
        // empty.
        unanswered(label);
        return std::nullopt;
    }
    return textAnswers.dequeue();
}

bool ScriptedUiServices::openWithDesktop(const QString &path)
{
    desktopOpened << path;
    // One flag answers every call until the test changes it, and the path is logged even when the
    // result is false.
    return desktopOpens;
}

std::optional<CharFormat> ScriptedUiServices::chooseFont(QWidget *, const CharFormat &current)
{
    fontRequests << current;
    if (fontAnswers.isEmpty()) {
        // The font picker receives no title, so a fixed name identifies it in the failure.
        unanswered(QStringLiteral("font picker"));
        return std::nullopt;
    }
    return fontAnswers.dequeue();
}

std::optional<QColor> ScriptedUiServices::chooseColour(QWidget *, const QColor &initial,
                                                       const QString &title)
{
    colourRequests << initial;
    if (colourAnswers.isEmpty()) {
        unanswered(title);
        return std::nullopt;
    }
    return colourAnswers.dequeue();
}

int ScriptedUiServices::askChoice(QWidget *, const QString &, const QString &text,
                                  const QStringList &buttons)
{
    questions << text;
    choiceButtons << buttons;
    if (choiceAnswers.isEmpty()) {
        unanswered(text);
        return -1;
    }
    // The index is not checked against `buttons`, so the test must queue one that fits: with three
    // buttons, 0 to 2, or -1.
    return choiceAnswers.dequeue();
}

std::optional<QList<bool>> ScriptedUiServices::askSaveDocuments(QWidget *, const QString &,
                                                                const QString &text,
                                                                const QStringList &documents)
{
    questions << text;
    saveDocumentsLists << documents;
    if (saveDocumentsAnswers.isEmpty()) {
        unanswered(text);
        return std::nullopt;
    }
    // The queued list needs one entry per document, in the order listed: {true, false} for two
    // documents saves only the first.
    return saveDocumentsAnswers.dequeue();
}

UiServices::UnencodableAnswer ScriptedUiServices::askUnencodable(QWidget *, const QString &,
                                                                 const QString &text,
                                                                 bool offerReferences)
{
    questions << text;
    // Gets one entry per call, so its positions match the calls of this method and not those of
    // `questions`, which other methods also fill.
    referencesOffered << offerReferences;
    if (unencodableAnswers.isEmpty()) {
        unanswered(text);
        return UnencodableAnswer::Cancel;
    }
    return unencodableAnswers.dequeue();
}

#include "ScriptedUiServices.h"

UiServices::Answer ScriptedUiServices::askYesNoCancel(QWidget *, const QString &, const QString &text)
{
    questions << text;
    if (yesNoCancelAnswers.isEmpty()) {
        ++unexpected;
        return Answer::Cancel;
    }
    return yesNoCancelAnswers.dequeue();
}

bool ScriptedUiServices::askYesNo(QWidget *, const QString &, const QString &text)
{
    questions << text;
    if (yesNoAnswers.isEmpty()) {
        ++unexpected;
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
        ++unexpected;
        return std::nullopt;
    }
    return openFileAnswers.dequeue();
}

std::optional<QString> ScriptedUiServices::chooseSaveFile(QWidget *, const QString &title,
                                                          const QString &initialPath,
                                                          const QStringList &nameFilters)
{
    saveRequests << FileRequest{title, initialPath, nameFilters};
    if (saveFileAnswers.isEmpty()) {
        ++unexpected;
        return std::nullopt;
    }
    return saveFileAnswers.dequeue();
}

bool ScriptedUiServices::openWithDesktop(const QString &path)
{
    desktopOpened << path;
    return desktopOpens;
}

std::optional<CharFormat> ScriptedUiServices::chooseFont(QWidget *, const CharFormat &current)
{
    fontRequests << current;
    if (fontAnswers.isEmpty()) {
        ++unexpected;
        return std::nullopt;
    }
    return fontAnswers.dequeue();
}

std::optional<QColor> ScriptedUiServices::chooseColour(QWidget *, const QColor &initial,
                                                       const QString &)
{
    colourRequests << initial;
    if (colourAnswers.isEmpty()) {
        ++unexpected;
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
        ++unexpected;
        return -1;
    }
    return choiceAnswers.dequeue();
}

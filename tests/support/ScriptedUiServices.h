#pragma once

#include "toolkit/UiServices.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <optional>

// Answers the program's questions and pickers from queues a test fills beforehand, and
// records what was asked. A question with no answer queued fails the running test (and is
// answered as the user's cancel, so nothing blocks).
class ScriptedUiServices : public UiServices
{
public:
    struct FileRequest
    {
        QString title;
        QString initialPath;
        QStringList nameFilters;
    };

    QQueue<Answer> yesNoCancelAnswers;
    QQueue<bool> yesNoAnswers;
    // nullopt = the user cancels the picker
    QQueue<std::optional<QString>> openFileAnswers;
    QQueue<std::optional<QString>> saveFileAnswers;
    QQueue<std::optional<QString>> folderAnswers;
    bool desktopOpens = true;
    // Answers of askText: the text entered, nullopt = the user cancels.
    QQueue<std::optional<QString>> textAnswers;
    QStringList textPrompts; // the starting text each askText offered

    QStringList questions; // texts of askYesNoCancel, askYesNo and askChoice
    QStringList errors;    // texts of showError
    QList<FileRequest> openRequests;
    QList<FileRequest> saveRequests;
    QList<FileRequest> folderRequests; // no name filters
    QStringList desktopOpened;
    int unexpected = 0; // questions asked with no scripted answer

    Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    void showError(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> chooseOpenFile(QWidget *parent, const QString &title,
                                          const QString &initialPath,
                                          const QStringList &nameFilters) override;
    std::optional<QString> chooseSaveFile(QWidget *parent, const QString &title,
                                          const QString &initialPath,
                                          const QStringList &nameFilters) override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &title,
                                        const QString &initialPath) override;
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                   const QString &text) override;
    bool openWithDesktop(const QString &path) override;

    // Font and colour pickers: nullopt = the user cancels.
    QQueue<std::optional<CharFormat>> fontAnswers;
    QQueue<std::optional<QColor>> colourAnswers;
    QList<CharFormat> fontRequests; // the format each font picker started from
    QList<QColor> colourRequests;   // the colour each colour picker started from

    std::optional<CharFormat> chooseFont(QWidget *parent, const CharFormat &current) override;
    std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial,
                                       const QString &title) override;

    // Answers of askChoice: the index of the button, -1 = closed with Esc.
    QQueue<int> choiceAnswers;
    QList<QStringList> choiceButtons; // the buttons each askChoice offered
    int askChoice(QWidget *parent, const QString &title, const QString &text,
                  const QStringList &buttons) override;

    // Answers of askSaveDocuments: for each document whether to save it; nullopt = 取消.
    QQueue<std::optional<QList<bool>>> saveDocumentsAnswers;
    QList<QStringList> saveDocumentsLists; // the documents each of them listed
    std::optional<QList<bool>> askSaveDocuments(QWidget *parent, const QString &title,
                                                const QString &text,
                                                const QStringList &documents) override;
    // Answers of askUnencodable; whether each one offered the character references.
    QQueue<UnencodableAnswer> unencodableAnswers;
    QList<bool> referencesOffered;
    UnencodableAnswer askUnencodable(QWidget *parent, const QString &title, const QString &text,
                                     bool offerReferences) override;

private:
    void unanswered(const QString &what);
};

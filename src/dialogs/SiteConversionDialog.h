#pragma once

#include "core/SiteConversion.h"

#include <QDialog>
#include <QFutureWatcher>

#include <atomic>
#include <functional>
#include <optional>

class NoteLabel;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class UiServices;

// 工具 ▸ 转换站点编码...: a folder, a target encoding, then a dry run listing every web file
// with what converting it would do; nothing is written until 转换. The dry run and the
// conversion run on a worker thread, with progress and a 停止 that stops between files; the
// dialog then says what was converted, what was not and why, and where the originals are.
class SiteConversionDialog : public QDialog
{
    Q_OBJECT

public:
    SiteConversionDialog(UiServices *ui, const QString &folder, QWidget *parent = nullptr);
    ~SiteConversionDialog() override;

    // The files open in the editor with unsaved changes (absolute paths), asked just before
    // converting: those are left alone.
    void setOpenChanges(std::function<QStringList()> openChanges)
    {
        m_openChanges = std::move(openChanges);
    }

    // The dry run on screen, when one is.
    const std::optional<SiteConversion::Plan> &plan() const { return m_plan; }
    // What the last conversion did, when one ran.
    const std::optional<SiteConversion::Result> &result() const { return m_result; }
    // A dry run or a conversion is running.
    bool isBusy() const;

    void reject() override;

signals:
    // A conversion rewrote these files (absolute paths).
    void filesConverted(const QStringList &files);

private:
    void browse();
    void targetChosen();
    void filterOthers(const QString &filter);
    std::optional<TextEncoding> target() const;
    SiteConversion::Options options() const;
    // The settings changed: a dry run made before no longer holds.
    void forgetPlan();
    void startPlan();
    void planDone();
    void startConversion();
    void conversionDone();
    void stop();
    void showProgress(int done, int total, const QString &path);
    // A progress callback for the worker: reports here, and answers whether to go on.
    SiteConversion::Progress progressReporter();
    void showPlan();
    void updateControls();

    UiServices *m_ui;
    std::function<QStringList()> m_openChanges;
    QFormLayout *m_form;
    QLineEdit *m_folderEdit;
    QPushButton *m_browseButton;
    QComboBox *m_targetCombo;
    QLabel *m_otherFilterLabel;
    QLineEdit *m_otherFilterEdit;
    QListWidget *m_otherList;
    QCheckBox *m_bomCheck;
    QCheckBox *m_declarationsCheck;
    QTableWidget *m_planTable;
    NoteLabel *m_summary;
    QProgressBar *m_progressBar;
    QPlainTextEdit *m_resultView;
    QPushButton *m_planButton;
    QPushButton *m_convertButton;
    QPushButton *m_stopButton;
    QPushButton *m_closeButton;
    bool m_othersFilled = false;

    std::optional<SiteConversion::Plan> m_plan;
    std::optional<SiteConversion::Result> m_result;
    QFutureWatcher<SiteConversion::Plan> m_planning;
    QFutureWatcher<SiteConversion::Result> m_converting;
    std::atomic_bool m_stopRequested = false;
    bool m_closeWhenDone = false;
};

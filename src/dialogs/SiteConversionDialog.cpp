/*
 * Converts the text encoding of a site folder in two steps: a trial run that lists what would
 * happen, then the conversion of exactly that plan. startPlan() and startConversion() run the work
 * on another thread, and planDone() and conversionDone() take the results back on the dialog's
 * thread. m_plan and m_result hold the state between the steps, and updateControls() derives from
 * them what can be pressed. A changed setting drops both, so a plan never outlasts the options it
 * was made with while the dialog is idle. Stopping is a shared flag that the worker reads at each
 * progress report.
 */
#include "dialogs/SiteConversionDialog.h"

#include "toolkit/NoteLabel.h"
#include "toolkit/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// For display alone: on Windows "inc/top.asp" is shown as "inc\top.asp".
QString shown(const QString &relative)
{
    return QDir::toNativeSeparators(relative);
}

} // namespace

SiteConversionDialog::SiteConversionDialog(UiServices *ui, const QString &folder, QWidget *parent)
    : QDialog(parent), m_ui(ui)
{
    setObjectName(u"SiteConversionDialog"_s);
    setWindowTitle(tr("转换站点编码"));
    auto *layout = new QVBoxLayout(this);
    // The form is kept as a member because targetChosen() shows and hides two of its rows later.
    auto *form = m_form = new QFormLayout;
    layout->addLayout(form);

    auto *folderLabel = new QLabel(tr("站点文件夹："), this);
    m_folderEdit = new QLineEdit(QDir::toNativeSeparators(folder), this);
    m_folderEdit->setObjectName(u"folderEdit"_s);
    folderLabel->setBuddy(m_folderEdit);
    m_browseButton = new QPushButton(u"..."_s, this);
    m_browseButton->setObjectName(u"browseButton"_s);
    m_browseButton->setAccessibleName(tr("选择站点文件夹"));
    m_browseButton->setToolTip(tr("选择站点文件夹"));
    m_browseButton->setAutoDefault(false);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(m_browseButton);
    form->addRow(folderLabel, folderRow);

    auto *targetLabel = new QLabel(tr("目标编码："), this);
    m_targetCombo = new QComboBox(this);
    m_targetCombo->setObjectName(u"targetCombo"_s);
    targetLabel->setBuddy(m_targetCombo);
    // A site's markup and declarations must stay ASCII: only such encodings are offered, each
    // once (the mark is the check box below).
    for (const TextEncoding &encoding : TextEncoding::common()) {
        // An encoding listed both with and without its mark gives the same key twice here, and
        // findData() then skips the second.
        const TextEncoding bare = encoding.withByteOrderMark(false);
        if (!bare.isAsciiCompatible() || m_targetCombo->findData(bare.key()) >= 0)
            continue;
        m_targetCombo->addItem(bare.displayName(), bare.key());
    }
    // This entry carries no data, and that is how targetChosen() and target() recognise it. The
    // encodings above each carry their key.
    m_targetCombo->addItem(tr("其他..."));
    // findData() gives -1 if UTF-8 is not in the list; the first entry is chosen then.
    m_targetCombo->setCurrentIndex(std::max(0, m_targetCombo->findData(TextEncoding::Utf8.key())));
    form->addRow(targetLabel, m_targetCombo);

    m_otherFilterLabel = new QLabel(tr("筛选："), this);
    m_otherFilterEdit = new QLineEdit(this);
    m_otherFilterEdit->setObjectName(u"otherFilterEdit"_s);
    m_otherFilterEdit->setClearButtonEnabled(true);
    m_otherFilterLabel->setBuddy(m_otherFilterEdit);
    form->addRow(m_otherFilterLabel, m_otherFilterEdit);
    m_otherList = new QListWidget(this);
    m_otherList->setObjectName(u"otherList"_s);
    m_otherList->setAccessibleName(tr("其他编码"));
    form->addRow(QString(), m_otherList);
    form->setRowVisible(m_otherFilterEdit, false);
    form->setRowVisible(m_otherList, false);

    m_bomCheck = new QCheckBox(tr("写入 BOM（字节顺序标记）"), this);
    m_bomCheck->setObjectName(u"bomCheck"_s);
    form->addRow(QString(), m_bomCheck);
    auto *bomNote = new QLabel(tr("ASP 文件（.asp、.asa、.inc）和 ASP 页面包含的文件从不写入 BOM："
                                  "ASP 会把 BOM 原样输出到网页中。"),
                               this);
    bomNote->setObjectName(u"bomNote"_s);
    bomNote->setWordWrap(true);
    form->addRow(QString(), bomNote);
    m_declarationsCheck = new QCheckBox(tr("更新编码声明"), this);
    m_declarationsCheck->setObjectName(u"declarationsCheck"_s);
    m_declarationsCheck->setChecked(true);
    m_declarationsCheck->setToolTip(
        tr("把 meta charset、http-equiv、CodePage、Response.Charset 和 @charset 改成目标编码"));
    form->addRow(QString(), m_declarationsCheck);

    // No rows yet and four columns, in the order in which showPlan() fills its cells.
    m_planTable = new QTableWidget(0, 4, this);
    m_planTable->setObjectName(u"planTable"_s);
    m_planTable->setAccessibleName(tr("试运行结果"));
    m_planTable->setHorizontalHeaderLabels(
        {tr("文件"), tr("检测到的编码"), tr("要修改的声明"), tr("问题")});
    m_planTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_planTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_planTable->setWordWrap(false);
    m_planTable->verticalHeader()->hide();
    m_planTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_planTable, 1);

    m_summary = new NoteLabel(tr("统计"), this);
    m_summary->setObjectName(u"summaryLabel"_s);
    m_summary->setWordWrap(true);
    m_summary->heardIn(m_planTable);
    layout->addWidget(m_summary);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(u"progressBar"_s);
    m_progressBar->setAccessibleName(tr("进度"));
    m_progressBar->hide();
    layout->addWidget(m_progressBar);
    m_resultView = new QPlainTextEdit(this);
    m_resultView->setObjectName(u"resultView"_s);
    m_resultView->setAccessibleName(tr("转换结果"));
    m_resultView->setReadOnly(true);
    m_resultView->hide();
    layout->addWidget(m_resultView, 1);

    auto *buttons = new QHBoxLayout;
    m_planButton = new QPushButton(tr("试运行"), this);
    m_planButton->setObjectName(u"planButton"_s);
    m_planButton->setToolTip(tr("列出每个文件转换时会发生什么，不写入任何文件"));
    // Enter in a field starts the harmless step, the trial run. The other buttons have autoDefault
    // off, so none of them becomes the default by getting the focus.
    m_planButton->setDefault(true);
    m_convertButton = new QPushButton(tr("转换"), this);
    m_convertButton->setObjectName(u"convertButton"_s);
    m_convertButton->setAutoDefault(false);
    m_stopButton = new QPushButton(tr("停止"), this);
    m_stopButton->setObjectName(u"stopButton"_s);
    m_stopButton->setAutoDefault(false);
    m_closeButton = new QPushButton(tr("关闭"), this);
    m_closeButton->setObjectName(u"closeButton"_s);
    m_closeButton->setAutoDefault(false);
    buttons->addWidget(m_planButton);
    buttons->addWidget(m_convertButton);
    buttons->addWidget(m_stopButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);

    // Connected only now that all widgets exist: filling the target box above changes its index,
    // and targetChosen() would then use list and button pointers that were not yet set.
    connect(m_browseButton, &QPushButton::clicked, this, &SiteConversionDialog::browse);
    connect(m_folderEdit, &QLineEdit::textChanged, this, &SiteConversionDialog::forgetPlan);
    connect(m_targetCombo, &QComboBox::currentIndexChanged, this,
            &SiteConversionDialog::targetChosen);
    connect(m_otherFilterEdit, &QLineEdit::textChanged, this, &SiteConversionDialog::filterOthers);
    connect(m_otherList, &QListWidget::currentRowChanged, this, &SiteConversionDialog::forgetPlan);
    connect(m_bomCheck, &QCheckBox::toggled, this, &SiteConversionDialog::forgetPlan);
    connect(m_declarationsCheck, &QCheckBox::toggled, this, &SiteConversionDialog::forgetPlan);
    connect(m_planButton, &QPushButton::clicked, this, &SiteConversionDialog::startPlan);
    connect(m_convertButton, &QPushButton::clicked, this, &SiteConversionDialog::startConversion);
    connect(m_stopButton, &QPushButton::clicked, this, &SiteConversionDialog::stop);
    connect(m_closeButton, &QPushButton::clicked, this, &SiteConversionDialog::reject);
    // The watchers deliver finished() on the dialog's thread, so the two slots may touch widgets.
    connect(&m_planning, &QFutureWatcherBase::finished, this, &SiteConversionDialog::planDone);
    connect(&m_converting, &QFutureWatcherBase::finished, this,
            &SiteConversionDialog::conversionDone);

    m_summary->setNote(tr("选择站点文件夹和目标编码，然后按“试运行”：先列出每个文件会怎样转换，"
                          "按“转换”之前不写入任何文件。"));
    resize(820, 600);
    updateControls();
    m_folderEdit->setFocus();
}

SiteConversionDialog::~SiteConversionDialog()
{
    // The worker reports to this dialog: it must be done first. It stops before its next file.
    m_stopRequested = true;
    // Blocks until the worker has returned; a watcher that was never given work returns at once.
    m_planning.waitForFinished();
    m_converting.waitForFinished();
}

bool SiteConversionDialog::isBusy() const
{
    return m_planning.isRunning() || m_converting.isRunning();
}

// When busy, this only notes the wish to close. planDone() or conversionDone() later sees
// m_closeWhenDone and calls the base reject() itself.
void SiteConversionDialog::reject()
{
    // Closing stops the work between files; the dialog goes once the worker has stopped, so
    // a conversion's files are still reported.
    if (isBusy()) {
        m_closeWhenDone = true;
        stop();
        return;
    }
    QDialog::reject();
}

// A cancelled choice leaves the field alone. A new folder changes the text, which drops the old
// plan through forgetPlan().
void SiteConversionDialog::browse()
{
    const std::optional<QString> folder =
        m_ui->chooseFolder(this, tr("选择站点文件夹"), m_folderEdit->text().trimmed());
    if (folder)
        m_folderEdit->setText(QDir::toNativeSeparators(*folder));
    m_folderEdit->setFocus();
}

void SiteConversionDialog::targetChosen()
{
    const bool other = !m_targetCombo->currentData().isValid();
    // The long list is filled once, the first time it is needed.
    if (other && !m_othersFilled) {
        m_othersFilled = true;
        for (const QString &name : TextEncoding::allNames()) {
            const std::optional<TextEncoding> encoding = TextEncoding::forLabel(name);
            // Names that can't be resolved, encodings that are not ASCII compatible and those with
            // a mark are left out, by the same rule as the box above. The plain name is stored,
            // and target() resolves it again.
            if (encoding && encoding->isAsciiCompatible() && !encoding->hasByteOrderMark())
                m_otherList->addItem(name);
        }
    }
    m_form->setRowVisible(m_otherFilterEdit, other);
    m_form->setRowVisible(m_otherList, other);
    if (other)
        m_otherFilterEdit->setFocus();
    forgetPlan();
}

// Hides rows and never removes them, so the current row survives a filter that is cleared again.
// Surrounding spaces and case don't count, and an empty filter matches every name.
void SiteConversionDialog::filterOthers(const QString &filter)
{
    for (int row = 0; row < m_otherList->count(); ++row) {
        QListWidgetItem *item = m_otherList->item(row);
        item->setHidden(!item->text().contains(filter.trimmed(), Qt::CaseInsensitive));
    }
    updateControls(); // a hidden choice is no choice
}

// The chosen encoding, or nothing when the other list is in use without a visible current row.
// Callers must handle the empty case; updateControls() turns the trial run off for it.
std::optional<TextEncoding> SiteConversionDialog::target() const
{
    const QVariant key = m_targetCombo->currentData();
    if (key.isValid())
        return TextEncoding::fromKey(key.toString());
    const QListWidgetItem *item = m_otherList->currentItem();
    if (!item || item->isHidden())
        return std::nullopt;
    return TextEncoding::forLabel(item->text());
}

SiteConversion::Options SiteConversionDialog::options() const
{
    SiteConversion::Options options;
    // The UTF-8 fallback only fills the gap when there is no target; startPlan() returns before it
    // gets here in that case.
    options.target = target().value_or(TextEncoding::Utf8);
    // The box keeps its tick when it is disabled: tick it for UTF-8, then choose another encoding,
    // and it is still checked. The second condition keeps the mark out of the options.
    options.byteOrderMark = m_bomCheck->isChecked() && options.target.isUtf8();
    options.updateDeclarations = m_declarationsCheck->isChecked();
    return options;
}

void SiteConversionDialog::forgetPlan()
{
    // conversionDone() reads m_plan for the folder, so the plan must stay while a worker runs.
    if (isBusy())
        return;
    // The note changes only if there was something to drop, so the opening instructions stay while
    // the first settings are made.
    if (m_plan || m_result) {
        m_plan.reset();
        m_result.reset();
        m_planTable->setRowCount(0);
        m_resultView->hide();
        m_summary->setNote(tr("设置已改变，请重新试运行。"));
    }
    updateControls();
}

// Called on the dialog's thread, but the function it returns runs on the worker's. That function
// must not touch widgets, so it queues a call with its own copy of the path, and its return value
// tells the worker whether to go on.
SiteConversion::Progress SiteConversionDialog::progressReporter()
{
    return [this](int done, int total, const QString &path) {
        QMetaObject::invokeMethod(
            this, [this, done, total, path] { showProgress(done, total, path); },
            Qt::QueuedConnection);
        return !m_stopRequested.load();
    };
}

void SiteConversionDialog::showProgress(int done, int total, const QString &path)
{
    // Queued reports can arrive after the work has ended; they are dropped.
    if (!isBusy())
        return;
    // A range of 0 to 0 would show the bar as endlessly busy, so an empty total counts as 1.
    m_progressBar->setRange(0, std::max(total, 1));
    m_progressBar->setValue(done);
    if (!path.isEmpty())
        m_progressBar->setFormat(u"%p%  "_s + shown(path));
}

void SiteConversionDialog::startPlan()
{
    // The field shows native separators; the plan gets the folder with forward slashes.
    const QString folder = QDir::fromNativeSeparators(m_folderEdit->text().trimmed());
    if (folder.isEmpty()) {
        m_ui->showError(this, windowTitle(), tr("请先选择要转换的站点文件夹。"));
        m_folderEdit->setFocus();
        return;
    }
    // Without this, options() would quietly plan for UTF-8.
    if (!target())
        return;
    // The old plan goes before the new run starts, so a trial run that fails or is stopped leaves
    // nothing to convert.
    m_plan.reset();
    m_result.reset();
    m_planTable->setRowCount(0);
    m_resultView->hide();
    // A stop of an earlier run leaves the flag set, and the new worker would end at its first
    // report.
    m_stopRequested = false;
    SiteConversion::Options options = this->options();
    // Asked here, on the dialog's thread, before the worker starts; the worker gets the answer
    // within its copy of the options.
    if (m_openChanges)
        options.heldBack = m_openChanges();
    m_summary->setNote(tr("正在试运行..."));
    // Shows a busy bar until the first report brings a total.
    m_progressBar->setRange(0, 0);
    m_progressBar->setFormat(u"%p%"_s);
    m_planning.setFuture(QtConcurrent::run([folder, options, progress = progressReporter()] {
        return SiteConversion::plan(folder, options, progress);
    }));
    // Comes after setFuture(), so isBusy() already sees the run and the inputs are locked.
    updateControls();
}

// Only a complete plan is kept: an error or a stop leaves m_plan empty and Convert disabled.
void SiteConversionDialog::planDone()
{
    SiteConversion::Plan plan = m_planning.result();
    if (!plan.error.isEmpty()) {
        m_summary->setNote(plan.error);
        m_ui->showError(this, windowTitle(), plan.error);
    } else if (plan.stopped) {
        m_summary->setNote(tr("试运行已停止，没有写入任何文件。"));
    } else {
        m_plan = std::move(plan);
        showPlan();
    }
    // Must come before the test of the Convert button below, which relies on its fresh state.
    updateControls();
    if (m_closeWhenDone)
        QDialog::reject();
    else if (m_convertButton->isEnabled())
        m_convertButton->setFocus();
}

// Fills the table and the summary from m_plan, which must be set. It may run again for the same
// plan, as setItem() replaces and deletes the old cells.
void SiteConversionDialog::showPlan()
{
    const SiteConversion::Plan &plan = *m_plan;
    m_planTable->setRowCount(int(plan.rows.size()));
    for (int i = 0; i < plan.rows.size(); ++i) {
        const SiteConversion::FileRow &row = plan.rows[i];
        QStringList edits;
        QStringList changes;
        // The cell lists only the new declarations to stay short; the tooltip shows old and new
        // side by side.
        for (const Encodings::DeclarationEdit &edit : row.edits) {
            edits.append(tr("第 %1 行：%2").arg(edit.line).arg(edit.after.trimmed()));
            // Both texts go into one arg() call: with two calls, a "%3" inside the old declaration
            // would be replaced by the new one.
            changes.append(tr("第 %1 行：%2 → %3")
                               .arg(edit.line)
                               .arg(edit.before.trimmed(), edit.after.trimmed()));
        }
        QStringList notes;
        for (const SiteConversion::Note &note : row.notes)
            notes.append(note.text);
        // A file that could not be decoded shows a dash, one that will be converted shows both
        // encodings, and one that stays shows its own.
        const QString detected = !row.decoded     ? u"—"_s
                                 : row.converts() ? tr("%1 → %2").arg(row.detected.displayName(),
                                                                      row.target.displayName())
                                                  : row.detected.displayName();
        const QStringList cells{shown(row.path), detected, edits.join(u"；"_s),
                                notes.join(u"；"_s)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setToolTip(column == 2 ? changes.join(u'\n') : cells[column]);
            m_planTable->setItem(i, column, item);
        }
    }
    m_planTable->resizeColumnsToContents();
    QString summary = tr("共 %1 个文件：将转换 %2 个，跳过 %3 个，无需转换 %4 个，%5 个有警告。")
                          .arg(plan.rows.size())
                          .arg(plan.convertCount())
                          .arg(plan.skipCount())
                          .arg(plan.unchangedCount())
                          .arg(plan.warningCount());
    if (plan.convertCount() > 0)
        summary += tr("还没有写入任何文件：按“转换”开始，原文件先备份到站点旁边的文件夹。");
    m_summary->setNote(summary);
}

void SiteConversionDialog::startConversion()
{
    // A set m_result means this plan has been carried out already; another conversion needs a new
    // trial run.
    if (!m_plan || m_result || isBusy())
        return;
    // Files edited in the meantime stay as they are too.
    if (m_openChanges) {
        // Changes the plan itself, so the table has to be filled again to show what will really be
        // converted.
        SiteConversion::holdBack(*m_plan, m_openChanges());
        showPlan();
    }
    // Holding files back can leave nothing to do, and Convert is then turned off.
    if (m_plan->convertCount() == 0) {
        updateControls();
        return;
    }
    m_stopRequested = false;
    // The worker gets a copy of its own, while m_plan stays with the dialog for conversionDone().
    const SiteConversion::Plan plan = *m_plan;
    const QString backup =
        SiteConversion::backupFolderFor(plan.folder, QDateTime::currentDateTime());
    m_summary->setNote(tr("正在转换..."));
    m_progressBar->setRange(0, 0);
    m_progressBar->setFormat(u"%p%"_s);
    m_converting.setFuture(QtConcurrent::run([plan, backup, progress = progressReporter()] {
        return SiteConversion::execute(plan, backup, progress);
    }));
    updateControls();
}

void SiteConversionDialog::conversionDone()
{
    // Set before updateControls() runs, which keeps Convert off for a plan that is done.
    m_result = m_converting.result();
    const SiteConversion::Result &result = *m_result;
    QStringList lines;
    // A failure or a stop only adds a heading. The lists follow in either case, since files may
    // have been converted before it.
    if (!result.failure.isEmpty())
        lines << tr("转换中途停止：%1").arg(result.failure) << QString();
    else if (result.stopped)
        lines << tr("转换被停止。") << QString();
    lines << tr("已转换 %1 个文件：").arg(result.converted.size());
    for (const QString &path : result.converted)
        lines << u"    "_s + shown(path);
    lines << QString() << tr("%1 个文件未转换：").arg(result.notConverted.size());
    for (const SiteConversion::Outcome &outcome : result.notConverted)
        lines << tr("    %1：%2").arg(shown(outcome.path), outcome.reason);
    lines << QString() << tr("%1 个文件无需转换。").arg(result.unchanged);
    // An empty backup folder is reported as no file rewritten.
    if (!result.backupFolder.isEmpty())
        lines << tr("原文件备份在：%1").arg(QDir::toNativeSeparators(result.backupFolder));
    else
        lines << tr("没有改写任何文件，也没有做备份。");
    m_resultView->setPlainText(lines.join(u'\n'));
    m_resultView->show();
    QString summary = tr("已转换 %1 个文件，%2 个未转换。")
                          .arg(result.converted.size())
                          .arg(result.notConverted.size());
    if (!result.backupFolder.isEmpty())
        summary += tr("原文件备份在“%1”。").arg(QDir::toNativeSeparators(result.backupFolder));
    m_summary->setNote(summary);
    updateControls();
    // Sent before the dialog closes or takes the focus, and only if at least one file was
    // converted.
    if (!result.converted.isEmpty())
        emit filesConverted(result.convertedFiles(m_plan->folder));
    if (m_closeWhenDone)
        QDialog::reject();
    else
        m_resultView->setFocus();
}

// Only raises the flag and returns; the worker goes on until its next progress report. The button
// is greyed at once to show that the request was taken.
void SiteConversionDialog::stop()
{
    m_stopRequested = true;
    m_stopButton->setEnabled(false);
}

// Works out every control's state afresh from isBusy(), target(), m_plan and m_result, so it must
// be called after any of them changes.
void SiteConversionDialog::updateControls()
{
    const bool busy = isBusy();
    const bool utf8 = target() && target()->isUtf8();
    const QList<QWidget *> inputs{m_folderEdit,      m_browseButton, m_targetCombo,
                                  m_otherFilterEdit, m_otherList,    m_declarationsCheck};
    for (QWidget *input : inputs)
        input->setEnabled(!busy);
    // The mark is offered for UTF-8 alone, matching the condition in options().
    m_bomCheck->setEnabled(!busy && utf8);
    m_planButton->setEnabled(!busy && target().has_value());
    // m_plan is tested before it is used. A plan with 10 files but none to convert leaves the
    // button off.
    m_convertButton->setEnabled(!busy && m_plan && !m_result && m_plan->convertCount() > 0);
    // Stays off after a stop request, even though the worker may still be finishing a file.
    m_stopButton->setEnabled(busy && !m_stopRequested);
    m_progressBar->setVisible(busy);
}

#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "document/RecoveryKeeper.h"
#include "toolkit/Pictures.h"
#include "toolkit/QtUiServices.h"
#include "toolkit/Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Pagewick：手写网页（HTML、ASP、CSS）的源代码编辑器"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QCoreApplication::translate("main", "文件"),
        QCoreApplication::translate(
            "main", "要打开的文件，每个文件一个标签页；已有使用同一设置文件的 Pagewick 窗口时"
                    "交给它打开"),
        QCoreApplication::translate("main", "[文件...]"));
    parser.addOption(QCommandLineOption(
        u"new-window"_s,
        QCoreApplication::translate("main", "在新的窗口里打开文件，不交给已经运行的 Pagewick")));
    parser.addOption(QCommandLineOption(
        u"config"_s,
        QCoreApplication::translate("main", "从这个 INI 文件读取并保存设置（默认：%1）")
            .arg(QDir::toNativeSeparators(Settings::defaultPath())),
        QCoreApplication::translate("main", "文件")));
}

void setIdentity()
{
    QCoreApplication::setApplicationName(u"Pagewick"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(PAGEWICK_VERSION));
}

// Qt's own texts (dialog buttons, file dialogs) in Chinese, whatever the system locale.
void loadQtTranslations(QApplication &app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &name : {u"qtbase_zh_CN"_s, u"qt_zh_CN"_s}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(name, dir))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

void bringToFront(QWidget &window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version answer without a display.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            break; // file names follow, whatever they look like
        if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version" ||
            arg == "--help-all") {
            QCoreApplication app(argc, argv);
            setIdentity();
            QCommandLineParser parser;
            describe(parser);
            parser.process(app);
            return 0;
        }
    }

    // The live preview's engine asks for shared GL contexts before the app exists (it warns
    // otherwise), although the preview itself draws in software.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    setIdentity();
    loadQtTranslations(app);

    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    const bool ownConfig = parser.isSet(u"config"_s);
    const QString settingsPath = ownConfig ? parser.value(u"config"_s) : Settings::defaultPath();
    const QStringList files = parser.positionalArguments();
    // A window already running with these settings takes the files, and this program is done.
    // One that does not answer in time is taken for gone: the files open here.
    SingleInstance instance(settingsPath);
    if (!files.isEmpty() && !parser.isSet(u"new-window"_s) && instance.handOver(files))
        return 0;

    loadPictures();
    QApplication::setWindowIcon(QIcon(u":/icons/pagewick.svg"_s));
    QGuiApplication::setDesktopFileName(u"pagewick"_s); // the desktop entry, for the taskbar
    // A missing or damaged settings file gives the defaults; it never stops the program.
    Settings settings(settingsPath);
    QtUiServices ui;
    MainWindow window(&ui, &settings);
    window.keepRecoveryCopies(RecoveryKeeper::defaultFolder());
    QObject::connect(&instance, &SingleInstance::filesArrived, &window,
                     [&window](const QStringList &paths) {
                         bringToFront(window);
                         for (const QString &path : paths)
                             window.openInTab(path);
                     });
    instance.listen();
    window.show();
    // Every file named opens in a tab of this window; without any, the last session's.
    window.openAtStartUp(files);
    // Once the window is up: text left by a crash is offered.
    QTimer::singleShot(0, &window, [&window] { window.offerRecovery(); });
    return app.exec();
}

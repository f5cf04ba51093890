#include "app/MainWindow.h"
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
        QCoreApplication::translate("main", "启动时打开的文件，每个文件一个标签页"),
        QCoreApplication::translate("main", "[文件...]"));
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
    loadPictures();
    setIdentity();
    QApplication::setWindowIcon(QIcon(u":/icons/pagewick.svg"_s));
    QGuiApplication::setDesktopFileName(u"pagewick"_s); // the desktop entry, for the taskbar
    loadQtTranslations(app);

    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    // A missing or damaged settings file gives the defaults; it never stops the program.
    const bool ownConfig = parser.isSet(u"config"_s);
    Settings settings(ownConfig ? parser.value(u"config"_s) : Settings::defaultPath());
    QtUiServices ui;
    MainWindow window(&ui, &settings);
    window.keepRecoveryCopies(RecoveryKeeper::defaultFolder());
    window.show();
    // Every file named opens in a tab of this window; without any, the last session's.
    window.openAtStartUp(parser.positionalArguments());
    // Once the window is up: text left by a crash is offered.
    QTimer::singleShot(0, &window, [&window] { window.offerRecovery(); });
    return app.exec();
}

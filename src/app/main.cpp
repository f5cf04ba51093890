#include "app/ExtraWindows.h"
#include "app/MainWindow.h"
#include "toolkit/QtUiServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(u"Pagewick：手写网页（HTML、ASP、CSS）的源代码编辑器"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"文件"_s, u"启动时打开的文件；第二个起每个文件各开一个窗口"_s,
                                 u"[文件...]"_s);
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

    // The live preview's engine shares GL contexts with the window; it must be said before the app.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources); // icons live in the static widget library
    setIdentity();
    QApplication::setWindowIcon(QIcon(u":/icons/pagewick.svg"_s));
    QGuiApplication::setDesktopFileName(u"pagewick"_s); // the desktop entry, for the taskbar
    loadQtTranslations(app);

    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    QtUiServices ui;
    MainWindow window(&ui);
    window.show();
    const QStringList files = parser.positionalArguments();
    ExtraWindows::open(files.mid(1), &ui, &window);
    if (!files.isEmpty())
        window.openAtStart(files.constFirst());
    return app.exec();
}

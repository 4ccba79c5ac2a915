#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantaro"));
    QApplication::setApplicationVersion(QStringLiteral(VANTARO_VERSION));
    QTextStream(stdout) << "Vantaro " << VANTARO_VERSION << ": the trail and gestures come in later builds.\n";
    return 0;
}

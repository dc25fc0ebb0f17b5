/*
 * Keeps the event loop running when a handler throws, and sets up Japanese for Qt's own texts.
 * KeyNames sits in front of the qtbase_ja file, answers a single entry and lets every other text
 * fall through.
 */
#include "app/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <iostream>

#include "app/exception_report.h"

namespace kakiro {
namespace {

// Key names as the tooltips write them: Qt's Japanese texts keep the
// English abbreviation "Del" in menus.
class KeyNames : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(source, "Del") == 0) return QStringLiteral("Delete");
        // A null string means no translation here, so Qt goes on to the next translator.
        return {};
    }
    // A QTranslator with no file loaded reports itself empty, but this one's entry lives in code.
    bool isEmpty() const override { return false; }
};

}  // namespace

// QApplication keeps the reference, so argc must outlive this object.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        std::cerr << "kakiro: イベント処理中の失敗: " << describe_current_exception().one_line() << std::endl;
        // The exception ends here, and the sender is told the event was not handled.
        return false;
    }
}

void install_japanese_translations(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // Installed last, so asked first.
    QCoreApplication::installTranslator(new KeyNames(&app));
}

}  // namespace kakiro

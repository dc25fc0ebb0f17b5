#pragma once

#include <QApplication>

namespace kakiro {

// The program's QApplication: a failure escaping one event handler is
// reported on stderr and only that handler is abandoned; the window stays.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Loads Qt's Japanese texts, so its own dialogs speak the program's language.
void install_japanese_translations(QCoreApplication& app);

}  // namespace kakiro

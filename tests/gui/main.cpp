#include <QByteArray>
#include <QTest>

#include "app/application.h"
#include "temp_home.h"
#include "test_registry.h"

namespace {

// A class's name without its namespace.
QByteArray short_name(const QObject& test) {
    const QByteArray name = test.metaObject()->className();
    return name.mid(name.lastIndexOf(':') + 1);
}

}  // namespace

// Runs the registered QtTest classes on the offscreen platform, with Qt's
// Japanese texts and HOME in a temporary folder. A first argument that
// names a class runs that class alone (CTest runs each class so, in a
// process of its own); the arguments after it go to QtTest.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QByteArray only;
    if (argc > 1 && argv[1][0] != '-') {
        only = argv[1];
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    kakiro::testing::TempHome home;
    kakiro::Application app(argc, argv);
    kakiro::install_japanese_translations(app);
    int failures = 0;
    bool found = false;
    for (const auto& make : kakiro::testing::test_classes()) {
        const std::unique_ptr<QObject> test = make();
        if (!only.isEmpty() && short_name(*test) != only) continue;
        found = true;
        failures += QTest::qExec(test.get(), argc, argv);
    }
    if (!found) {
        qCritical("no test class named %s", only.constData());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}

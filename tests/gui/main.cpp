#include <QTest>

#include "app/application.h"
#include "temp_home.h"
#include "test_registry.h"

// Runs every registered QtTest class on the offscreen platform, with Qt's
// Japanese texts and HOME in a temporary folder.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kakiro::testing::TempHome home;
    kakiro::Application app(argc, argv);
    kakiro::install_japanese_translations(app);
    int failures = 0;
    for (const auto& make : kakiro::testing::test_classes()) {
        const std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}

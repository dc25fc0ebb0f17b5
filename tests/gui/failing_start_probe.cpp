// Starts the program with a batch tab that fails while it is built, the
// way a tab that cannot create its widgets would.
#include <stdexcept>

#include "app/start_up.h"

namespace {

kakiro::RunTab* build_failing_run_tab(QWidget*, const QStringList&) {
    throw std::runtime_error("一括記入タブを作れません");
}

}  // namespace

int main(int argc, char** argv) {
    kakiro::TabFactory tabs = kakiro::TabFactory::standard();
    tabs.runner = build_failing_run_tab;
    return kakiro::run_app(argc, argv, tabs);
}

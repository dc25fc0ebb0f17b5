/*
 * Keeps a list of factories, one for each registered QtTest class, filled during static
 * initialization so that the test objects themselves are built only when a factory is called.
 */
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace kakiro::testing {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// The local static is built on first use, so registrations from several source files work in
// whatever order their initializers run.
inline std::vector<TestFactory>& test_classes() {
    static std::vector<TestFactory> classes;
    return classes;
}

// Each test file registers its QtTest class once: KAKIRO_GUI_TEST(WindowTest).
template <typename T>
bool register_test_class() {
    test_classes().push_back([] { return std::make_unique<T>(); });
    return true;
}

}  // namespace kakiro::testing

#define KAKIRO_GUI_TEST(Class) \
    static const bool registered_##Class = ::kakiro::testing::register_test_class<Class>()

#pragma once

#include <QObject>

#include <memory>

#include "temp_home.h"

namespace kakiro::testing {

// The base of the QtTest classes whose every test function runs with a
// home folder of its own (a temporary folder, HOME too), removed after it.
class HomeTestCase : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TempHome> home_;

private slots:
    void init() { home_ = std::make_unique<TempHome>(); }
    void cleanup() { home_.reset(); }
};

}  // namespace kakiro::testing

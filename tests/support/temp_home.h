#pragma once

#include <QTemporaryDir>

namespace kakiro::testing {

// Points HOME (and USERPROFILE) at a fresh temporary folder for the whole
// test process, so no test reads or writes the real home folder.
class TempHome {
public:
    TempHome();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace kakiro::testing

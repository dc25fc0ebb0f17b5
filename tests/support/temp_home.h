#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace kakiro::testing {

// Points HOME (and USERPROFILE) at a fresh temporary folder while it
// lives, so no test reads or writes the real home folder; the previous
// values come back when it goes.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_home_;
    QByteArray previous_profile_;
};

}  // namespace kakiro::testing

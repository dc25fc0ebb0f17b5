#pragma once

#include <QString>
#include <QStringList>

namespace kakiro::testing {

struct ProcessResult {
    int status = -1;  // -1 when the program did not end normally
    QString out;
    QString err;
};

// Runs a program with no standard input and waits up to a minute;
// `environment` ("NAME=value") is added to this process's.
ProcessResult run_program(const QString& program, const QStringList& args, const QStringList& environment = {});

// kakiro-fill as built beside the tests.
ProcessResult kakiro_fill(const QStringList& args, const QStringList& environment = {});

}  // namespace kakiro::testing

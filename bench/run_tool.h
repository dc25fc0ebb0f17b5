#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace kakiro::bench {

// Runs a reference tool; a bench whose floor cannot be measured stops.
inline void run_tool(const QString& program, const QStringList& args) {
    if (QProcess::execute(program, args) != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
}

}  // namespace kakiro::bench

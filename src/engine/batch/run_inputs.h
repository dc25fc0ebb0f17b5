#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace kakiro::batch {

// The run's input files as the file system knows them, taken once per run:
// checking an output against every input is then one lookup, not a stat
// and a path resolution per input (quadratic in a run of many files).
class RunInputs {
public:
    explicit RunInputs(const QStringList& files);

    // The input that `output` is, by any spelling or link; empty when none.
    QString input_at(const QString& output) const;

private:
    QHash<QString, QString> by_path_;                                   // cleaned absolute path
    std::map<std::pair<unsigned long long, unsigned long long>, QString> by_identity_;  // device, inode
};

}  // namespace kakiro::batch

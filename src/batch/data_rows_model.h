#pragma once

#include <QAbstractTableModel>
#include <QCache>

#include <vector>

#include "engine/merge/data_file.h"

namespace kakiro {

// The rows of merge data as a table: the first column the row's number
// with its check box (all on at first), then the data's columns. Cells are
// read from the file when the view shows them, so a file of 100,000 rows
// opens at once; a few hundred rows are kept.
class DataRowsModel : public QAbstractTableModel {
public:
    explicit DataRowsModel(QObject* parent);

    // Shows `data` (nothing when absent), every row checked.
    void set_data(std::optional<merge::DataFile> data);
    const std::optional<merge::DataFile>& data_file() const { return data_; }

    // Checks or unchecks the rows from `first` to `last` (either order).
    void set_checked(int first, int last, bool checked);
    bool checked(int row) const { return checked_[size_t(row)] != 0; }
    int checked_count() const { return checked_count_; }
    // The checked rows, by index, in order.
    std::vector<int> checked_rows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString cell(int row, int column) const;

    std::optional<merge::DataFile> data_;
    std::vector<char> checked_;
    int checked_count_ = 0;
    mutable QCache<int, QStringList> rows_{500};
};

}  // namespace kakiro

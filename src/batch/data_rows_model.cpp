/*
 * Presents merge data as a table with a leading check column, reading rows on demand into a small
 * cache. The check states and their count live beside the data and are changed together, so the
 * count needs no scan.
 */
#include "batch/data_rows_model.h"

#include <algorithm>

namespace kakiro {
namespace {

// A cell as the table shows it: one line, not too long to lay out.
QString shown(const QString& text) {
    constexpr qsizetype MOST_SHOWN = 200;
    QString line = text;
    // The two-character line break goes first so that it becomes one space and leaves no stray
    // carriage return.
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.size() > MOST_SHOWN ? line.left(MOST_SHOWN) + QStringLiteral("…") : line;
}

}  // namespace

DataRowsModel::DataRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataRowsModel::set_data(std::optional<merge::DataFile> data) {
    beginResetModel();
    data_ = std::move(data);
    // The cache is keyed by row number alone, so rows of the previous file would otherwise show up
    // under the new one.
    rows_.clear();
    const int rows = data_ ? data_->row_count() : 0;
    checked_.assign(size_t(rows), 1);
    checked_count_ = rows;
    endResetModel();
}

void DataRowsModel::set_checked(int first, int last, bool checked) {
    if (first > last) std::swap(first, last);
    for (int row = first; row <= last; ++row) {
        char& state = checked_[size_t(row)];
        // Rows already in the wanted state must not move the count: checking rows 3 to 5 when 4 is
        // already on adds 2.
        if (bool(state) == checked) continue;
        state = checked ? 1 : 0;
        checked_count_ += checked ? 1 : -1;
    }
    emit dataChanged(index(first, 0), index(last, 0), {Qt::CheckStateRole});
}

std::vector<int> DataRowsModel::checked_rows() const {
    std::vector<int> rows;
    for (size_t i = 0; i < checked_.size(); ++i) {
        if (checked_[i]) rows.push_back(int(i));
    }
    return rows;
}

int DataRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a table have no children.
    return parent.isValid() || !data_ ? 0 : data_->row_count();
}

int DataRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !data_ ? 0 : int(data_->columns().size()) + 1;
}

QString DataRowsModel::cell(int row, int column) const {
    if (!rows_.contains(row)) {
        QStringList cells;
        try {
            cells = data_->cells(row);
        } catch (const merge::DataError&) {
            // The notice lands in the first data column and the others come out empty. It is
            // cached like a normal row, so the read is not repeated at each repaint.
            cells << QStringLiteral("（読めません）");
        }
        // The cache takes ownership and may evict another row. Each row costs 1 of the 500
        // allowed, so the one just inserted can be fetched below.
        rows_.insert(row, new QStringList(std::move(cells)));
    }
    return rows_.object(row)->value(column);
}

QVariant DataRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !data_) return {};
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) return data_->number_at(index.row());
        if (role == Qt::CheckStateRole) return checked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Column 0 is the check column, so table column 3 is data column 2.
    if (role == Qt::DisplayRole) return shown(cell(index.row(), index.column() - 1));
    if (role == Qt::ToolTipRole) return cell(index.row(), index.column() - 1).left(2000);
    return {};
}

QVariant DataRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !data_) return {};
    return section == 0 ? QStringLiteral("行") : data_->columns().value(section - 1);
}

bool DataRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) return false;
    // Goes through set_checked so that the count and the change signal stay in step with the box.
    set_checked(index.row(), index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags DataRowsModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return index.column() == 0 ? base | Qt::ItemIsUserCheckable : base;
}

}  // namespace kakiro

/*
 * Builds the nested box layouts of a tab, setting margins and spacing explicitly because Qt would
 * otherwise take them from the style.
 */
#include "shell/column_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kakiro {

QVBoxLayout* tight_column(QWidget* parent) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QHBoxLayout* padded_row(QVBoxLayout* column, int left_right, int above_below) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(left_right, above_below, left_right, above_below);
    row->setSpacing(0);
    // The row was made without a parent; adding it gives the column ownership.
    column->addLayout(row);
    return row;
}

}  // namespace kakiro

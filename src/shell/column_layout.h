#pragma once

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace kakiro {

// The tabs' layout: a column of rows that touch each other and the edges;
// each row brings its own outer space.

// The column filling `parent`, without margins or spacing.
QVBoxLayout* tight_column(QWidget* parent);

// A row appended to `column`, with the given outer space and no spacing
// between its widgets.
QHBoxLayout* padded_row(QVBoxLayout* column, int left_right, int above_below);

}  // namespace kakiro

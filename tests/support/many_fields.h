#pragma once

#include <QString>
#include <QStringList>

#include "engine/records/json.h"

namespace kakiro::testing {

// Two seals, a 40 x 20 and a 30 x 30 picture written into `dir`, registered
// in the current HOME; their ids.
QStringList register_two_seals(const QString& dir);

// `count` fields over two pages, 10 points apart in a grid: the seals of
// `seal_ids` in turn, 8 x 8 points, or without ids the letter x at 8 points.
Json many_fields(int count, const QStringList& seal_ids);

}  // namespace kakiro::testing

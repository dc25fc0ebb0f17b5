#include "editor/arrange.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/field_geometry.h"
#include "engine/records/field_record.h"

namespace kakiro {
namespace {

bool is_image(const Json& field) {
    return field_type(field) == QLatin1String("image");
}

double x_of(const Json& field) {
    return number_member(field, "x", 0);
}

double y_of(const Json& field) {
    return number_member(field, "y", 0);
}

Json& at(Json& fields, int index) {
    return fields.at(static_cast<size_t>(index));
}

struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void take(double start, double length) {
        low = std::min(low, start);
        high = std::max(high, start + length);
    }
};

}  // namespace

double f_width(const Json& field, const PreviewOf& preview) {
    return is_image(field) ? field_w(field) : text_width(preview(field), field_fontsize(field));
}

double f_height(const Json& field) {
    return is_image(field) ? field_h(field) : field_fontsize(field);
}

double f_top(const Json& field) {
    return is_image(field) ? y_of(field) : y_of(field) - field_fontsize(field);
}

void set_top(Json& field, double top) {
    field["y"] = round_tenth(is_image(field) ? top : top + field_fontsize(field));
}

void align_fields(Json& fields, const std::vector<int>& indices, const QString& mode, const PreviewOf& preview) {
    const bool across = mode == QLatin1String("left") || mode == QLatin1String("hcenter") || mode == QLatin1String("right");
    std::vector<double> lengths;
    Span span;
    for (const int i : indices) {
        const Json& field = at(fields, i);
        lengths.push_back(across ? f_width(field, preview) : f_height(field));
        span.take(across ? x_of(field) : f_top(field), lengths.back());
    }
    const double middle = (span.low + span.high) / 2;
    for (size_t k = 0; k < indices.size(); ++k) {
        Json& field = at(fields, indices[k]);
        double start = span.low;  // left, top
        if (mode == QLatin1String("right") || mode == QLatin1String("bottom")) start = span.high - lengths[k];
        if (mode == QLatin1String("hcenter") || mode == QLatin1String("vcenter")) start = middle - lengths[k] / 2;
        if (across)
            field["x"] = round_tenth(start);
        else
            set_top(field, start);
    }
}

void nudge_fields(Json& fields, const std::vector<int>& indices, double dx, double dy) {
    for (const int i : indices) {
        Json& field = at(fields, i);
        field["x"] = round_tenth(x_of(field) + dx);
        field["y"] = round_tenth(y_of(field) + dy);
    }
}

std::optional<int> size_from_text(const QString& text) {
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    if (!ok || std::isnan(size)) return std::nullopt;
    return static_cast<int>(std::clamp(std::trunc(size), double(MIN_FONT_SIZE), double(MAX_FONT_SIZE)));
}

}  // namespace kakiro

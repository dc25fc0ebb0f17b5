#include "engine/filling/page_filling.h"

#include <QRectF>

#include <cmath>
#include <map>

#include "engine/clock.h"
#include "engine/filling/date_seal.h"
#include "engine/filling/fill_pdf.h"
#include "engine/filling/form_filling.h"
#include "engine/filling/line_breaking.h"
#include "engine/filling/seal_date.h"
#include "engine/filling/shaped_fields.h"
#include "engine/filling/sequence_number.h"
#include "engine/filling/text_runs.h"
#include "engine/fonts/embedded_face.h"
#include "engine/pdf/page_writer.h"
#include "engine/records/field_record.h"
#include "engine/records/template_file.h"

namespace kakiro {
namespace {

QPointF required_position(const Json& field) {
    const std::optional<QPointF> position = field_position(field);
    if (!position) throw FillError("座標（x, y）のないフィールドがあるため記入できません");
    return *position;
}

// The pages that get fields, as loaded once for the whole fill, with a
// writer made when a page gets its first field. Only readable pages are
// asked for.
class PageWriters {
public:
    explicit PageWriters(const pdf::LoadedPages& loaded) : loaded_(loaded) {}

    const pdf::Page& page(int index) { return *loaded_.pages.at(static_cast<size_t>(index)); }
    pdf::PageWriter& at(int index) {
        auto it = writers_.find(index);
        if (it == writers_.end()) it = writers_.emplace(index, pdf::PageWriter(page(index))).first;
        return it->second;
    }
    // A page's writer, made by `unloaded` for a page that was not loaded.
    pdf::PageWriter& any(int index, const std::function<pdf::PageWriter(int)>& unloaded) {
        const bool loaded = index < int(loaded_.pages.size()) && loaded_.pages[size_t(index)];
        if (loaded || writers_.count(index)) return at(index);
        return writers_.emplace(index, unloaded(index)).first->second;
    }
    // Writes the fields into their pages; a warning for each page whose
    // damaged inline images had to be left out.
    QStringList finish() {
        QStringList notes;
        for (auto& [index, writer] : writers_) {
            if (writer.finish() > 0)
                notes << QStringLiteral("%1 ページ目の壊れたインライン画像を除きました").arg(index + 1);
        }
        return notes;
    }

private:
    const pdf::LoadedPages& loaded_;
    std::map<int, pdf::PageWriter> writers_;
};

// Where a field covers the shown page: a seal its w x h box from its
// anchor; a text from its baseline up one size, as wide as it is written.
QRectF seal_box(const pdf::Page& page, QPointF anchor, QSizeF size) {
    return QRectF(page.to_display(anchor), size);
}

QRectF text_box(const pdf::Page& page, QPointF anchor, QSizeF size) {
    const QPointF baseline = page.to_display(anchor);
    return QRectF(QPointF(baseline.x(), baseline.y() - size.height()), size);
}

bool finite(const QRectF& box) {
    return std::isfinite(box.left()) && std::isfinite(box.top()) && std::isfinite(box.right()) &&
           std::isfinite(box.bottom());
}

// A size that can show on a page whose longer side is `longest`: a text
// taller than the page, or a seal box larger than it, shows no readable
// part of itself, and under a point (a dot at print resolution) nothing
// of it can be seen.
bool fits(double length, double longest) {
    constexpr double SMALLEST = 1;
    return std::isfinite(length) && length >= SMALLEST && length <= longest;
}

// The page a field names, counted from 1 as the messages count, as the
// template gives it (also when it is no page at all: -1, 0.5, 1e20).
QString page_as_given(const Json& field) {
    return QString::number(number_member(field, "page", 0) + 1, 'g', 16);
}

}  // namespace

class Filling {
public:
    Filling(const pdf::LoadedPages& loaded, const QString& in_path, PromptCache& answers, SealImages& seals,
            FillingAids aids)
        : loaded_(loaded), in_path_(in_path), answers_(answers), seals_(seals), aids_(aids), pages_(loaded) {}

    // Writes the field; false, with the reason in `warnings`, when it would
    // not show.
    bool write(const Json& field, QStringList& warnings) {
        const int index = field_page(field);
        if (index < 0 || index >= static_cast<int>(loaded_.pages.size())) {
            warn(warnings, QStringLiteral("%1 ページ目がありません（%2）").arg(page_as_given(field), field_title(field)));
            return false;
        }
        if (!loaded_.pages.at(static_cast<size_t>(index))) {
            warn(warnings, QStringLiteral("%1 ページ目を読めないため書き込めません（%2）").arg(index + 1).arg(field_title(field)));
            return false;
        }
        const QPointF anchor = required_position(field);
        if (const QString target = field_form_field(field); !target.isEmpty()) return write_into_form(field, index, target, warnings);
        const QString type = field_type(field);
        if (type == QLatin1String("choice_mark")) return write_choice(field, index, warnings);
        if (type == QLatin1String("check_mark")) return write_check(field, index, anchor, warnings);
        if (field_box(field) && !is_seal_field(field) && !is_date_seal_field(field)) return write_boxed(field, index, anchor, warnings);
        if (is_date_seal_field(field)) return write_date_seal(field, index, anchor, warnings);
        return is_seal_field(field) ? write_seal(field, index, anchor, warnings) : write_text(field, index, anchor, warnings);
    }

    QStringList finish() { return pages_.finish(); }

    void flatten(pdf::Form& form, const std::function<pdf::PageWriter(int)>& unloaded, bool drop_form) {
        form.flatten([&](int index) -> pdf::PageWriter& { return pages_.any(index, unloaded); }, drop_form);
    }

    PageFilling::Hidden hidden_under(const pdf::Form& form) const {
        PageFilling::Hidden hidden;
        for (const Placed& placed : placed_) {
            const std::optional<QString> widget = form.covering(placed.page, placed.box);
            if (!widget) continue;
            ++hidden.fields;
            warn(hidden.warnings,
                 QStringLiteral("記入欄「%1」がPDFの入力欄「%2」に隠れます。テンプレートでこの記入欄を入力欄「%2」に記入するように設定してください")
                     .arg(placed.title, *widget));
        }
        return hidden;
    }

private:
    static void warn(QStringList& warnings, const QString& line) {
        if (!warnings.contains(line)) warnings << line;
    }

    // False, with its warning, for a box whose size cannot show (a text's
    // width is not held to the page: a long line is written, and warned of
    // where it runs off) or that lies wholly off the visible page.
    using BoxOf = QRectF (*)(const pdf::Page&, QPointF, QSizeF);
    struct Box {
        QSizeF size;
        BoxOf place;
        bool width_counts;
    };
    bool shows(const Json& field, int index, QPointF anchor, const Box& box, QStringList& warnings) {
        const pdf::Page& page = pages_.page(index);
        const pdf::Rect visible = shape(index).visible;
        if (shape(index).empty) {
            warn(warnings, QStringLiteral("%1 ページ目の表示範囲が空のため書き込めません").arg(index + 1));
            return false;
        }
        const double longest = std::max(visible.width(), visible.height());
        if (!fits(box.size.height(), longest) || (box.width_counts && !fits(box.size.width(), longest))) {
            warn(warnings, QStringLiteral("記入欄の大きさがページに合わないため書き込めません（%1）").arg(field_title(field)));
            return false;
        }
        const QRectF placed = box.place(page, anchor, box.size);
        if (finite(placed) && placed.intersects(QRectF(0, 0, visible.width(), visible.height()))) {
            const pdf::Rect shown{placed.left(), placed.top(), placed.right(), placed.bottom()};
            placed_.push_back({index, page.from_display(shown), field_title(field)});
            return true;
        }
        warn(warnings, QStringLiteral("記入欄がページの外にあるため書き込めません（%1 ページ目、%2）")
                           .arg(index + 1)
                           .arg(field_title(field)));
        return false;
    }

    // The visible page, and whether its crop box leaves nothing to show;
    // looked at once a page.
    struct Shape {
        pdf::Rect visible;
        bool empty;
    };
    const Shape& shape(int index) {
        auto known = shapes_.find(index);
        if (known == shapes_.end()) {
            const pdf::Page& page = pages_.page(index);
            known = shapes_.emplace(index, Shape{page.rect(), page.visible_area_empty()}).first;
        }
        return known->second;
    }

    bool write_into_form(const Json& field, int index, const QString& target, QStringList& warnings) {
        if (!aids_.form) {
            warn(warnings, QStringLiteral("PDFに入力欄「%1」がありません").arg(target));
            return false;
        }
        return aids_.form->fill(target, value_of(field, index), warnings);
    }

    // A text in its box, or one character a cell.
    bool write_boxed(const Json& field, int index, QPointF anchor, QStringList& warnings) {
        const QString text = value_of(field, index);
        if (text.isEmpty()) return false;
        const QSizeF box = field_box(field)->size();
        if (!shows(field, index, anchor, Box{box, seal_box, true}, warnings)) return false;
        write_boxed_text(pages_.at(index), anchor, box, field, text, aids_.embedded, warnings);
        return true;
    }

    bool write_check(const Json& field, int index, QPointF anchor, QStringList& warnings) {
        const std::optional<QRectF> box = field_box(field);
        const QSizeF size = box ? box->size() : QSizeF(12, 12);
        if (!shows(field, index, anchor, Box{size, seal_box, true}, warnings)) return false;
        return write_check_mark(pages_.at(index), anchor, size, field, value_of(field, index), warnings);
    }

    bool write_choice(const Json& field, int index, QStringList& warnings) {
        return write_choice_mark(pages_.at(index), field, value_of(field, index), warnings);
    }

    bool write_seal(const Json& field, int index, QPointF anchor, QStringList& warnings) {
        const QByteArray seal = seals_.image(field_stamp_id(field));
        if (seal.isEmpty()) {
            if (const std::optional<QString> unread = seals_.unread_store()) warn(warnings, *unread);
            warn(warnings, QStringLiteral("印鑑が見つかりません: %1").arg(field_seal_name(field)));
            return false;
        }
        const QSizeF size(field_w(field), field_h(field));
        if (!shows(field, index, anchor, Box{size, seal_box, true}, warnings)) return false;
        try {
            pages_.at(index).add_image(anchor, size, seal);
        } catch (const pdf::PdfError&) {
            // Too large to register, or not an image MuPDF decodes: the seal
            // is named and the rest of the file is written.
            warn(warnings, QStringLiteral("印鑑の画像を読めません: %1").arg(field_seal_name(field)));
            return false;
        }
        return true;
    }

    // Drawn by us: a circle, two lines and its texts, in its ink, the date
    // the run's.
    bool write_date_seal(const Json& field, int index, QPointF anchor, QStringList& warnings) {
        const double diameter = field_w(field);
        if (!shows(field, index, anchor, Box{QSizeF(diameter, diameter), seal_box, true}, warnings)) return false;
        const QString date = seal_date_text(clock::now().date(), field_seal_date_format(field));
        const DateSealLayout layout =
            date_seal_layout(diameter, field_seal_top(field), date, field_seal_bottom(field), aids_.embedded);
        draw_date_seal(pages_.at(index), anchor, layout, seal_rgb(field_seal_color(field)), aids_.embedded);
        return true;
    }

    bool write_text(const Json& field, int index, QPointF anchor, QStringList& warnings) {
        const QString text = one_line(value_of(field, index));
        if (text.isEmpty()) return false;
        const double size = field_fontsize(field);
        const QSizeF box(written_width(text, size, aids_.embedded), size);
        if (!shows(field, index, anchor, Box{box, text_box, false}, warnings)) return false;
        insert_text_autofont(pages_.at(index), anchor, text, size, aids_.embedded);
        // Written all the same, in the font that is not embedded.
        if (const QString lacking = aids_.embedded ? aids_.embedded->missing(text) : QString(); !lacking.isEmpty())
            warn(warnings, QStringLiteral("フォントにない文字があります: %1").arg(lacking));
        if (!within_page(index, text_box(pages_.page(index), anchor, box)))
            warn(warnings, QStringLiteral("記入欄の文字がページからはみ出しています（%1 ページ目、%2）")
                               .arg(index + 1)
                               .arg(field_title(field)));
        return true;
    }

    // Whether all of `placed` is on the visible page (a twentieth of a
    // point spare, as the editor's page-edge stop keeps).
    bool within_page(int index, const QRectF& placed) {
        constexpr double SPARE = 0.05;
        const pdf::Rect visible = shape(index).visible;
        return QRectF(-SPARE, -SPARE, visible.width() + 2 * SPARE, visible.height() + 2 * SPARE).contains(placed);
    }

    QString value_of(const Json& field, int index) {
        if (field_type(field) == QLatin1String("sequence")) {
            return sequence_text(field_seq_prefix(field),
                                 sequence_number(field, aids_.sequence.start, aids_.sequence.ordinal),
                                 field_seq_width(field), field_seq_suffix(field));
        }
        if (aids_.pickups) {
            const auto known = aids_.pickups->find(field.dump());
            if (known != aids_.pickups->end()) return known->second;
        }
        return resolve_value(field, in_path_, answers_, &pages_.page(index));
    }

    // Where each field written onto a page stands: page coordinates.
    struct Placed {
        int page;
        pdf::Rect box;
        QString title;
    };
    std::vector<Placed> placed_;
    const pdf::LoadedPages& loaded_;
    std::map<int, Shape> shapes_;
    const QString& in_path_;
    PromptCache& answers_;
    SealImages& seals_;
    const FillingAids aids_;
    PageWriters pages_;
};

PickupCache read_pickups(const pdf::LoadedPages& pages, const Json& tpl) {
    PickupCache read;
    for (const Json& field : template_fields(tpl)) {
        if (field_type(field) != QLatin1String("pickup")) continue;
        const int index = field_page(field);
        const bool readable = index >= 0 && index < int(pages.pages.size()) && pages.pages[size_t(index)];
        read[field.dump()] = readable ? pickup_text(*pages.pages[size_t(index)], field) : QString();
    }
    return read;
}

PageFilling::PageFilling(const pdf::LoadedPages& loaded, const QString& in_path, PromptCache& answers, SealImages& seals,
                         FillingAids aids)
    : filling_(std::make_unique<Filling>(loaded, in_path, answers, seals, aids)) {}

PageFilling::~PageFilling() = default;

bool PageFilling::write(const Json& field, QStringList& warnings) {
    return filling_->write(field, warnings);
}

QStringList PageFilling::finish() {
    return filling_->finish();
}

void PageFilling::flatten(pdf::Form& form, const std::function<pdf::PageWriter(int)>& unloaded, bool drop_form) {
    filling_->flatten(form, unloaded, drop_form);
}

PageFilling::Hidden PageFilling::hidden_under(const pdf::Form& form) const {
    return filling_->hidden_under(form);
}

}  // namespace kakiro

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
#include "engine/records/field.h"
#include "engine/records/template_file.h"

namespace kakiro {
namespace {

QPointF required_position(const Field& field) {
    const std::optional<QPointF> position = field.position();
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

}  // namespace

class Filling {
public:
    Filling(const pdf::LoadedPages& loaded, const QString& in_path, PromptCache& answers, SealImages& seals,
            FillingAids aids)
        : loaded_(loaded), in_path_(in_path), answers_(answers), seals_(seals), aids_(aids), pages_(loaded) {}

    // Writes the field; false, with the reason in `warnings`, when it would
    // not show.
    bool write(const Field& field, QStringList& warnings) {
        const int index = field.page();
        if (index < 0 || index >= static_cast<int>(loaded_.pages.size())) {
            warn(warnings, QStringLiteral("%1 ページ目がありません（%2）").arg(field.page_as_given(), field.title()));
            return false;
        }
        if (!loaded_.pages.at(static_cast<size_t>(index))) {
            warn(warnings, QStringLiteral("%1 ページ目を読めないため書き込めません（%2）").arg(index + 1).arg(field.title()));
            return false;
        }
        const QPointF anchor = required_position(field);
        if (const QString target = field.form_field(); !target.isEmpty()) return write_into_form(field, index, target, warnings);
        if (field.is(FieldKind::ChoiceMark)) return write_choice(field, index, warnings);
        if (field.is(FieldKind::CheckMark)) return write_check(field, index, anchor, warnings);
        if (field.box() && !field.is_seal()) return write_boxed(field, index, anchor, warnings);
        if (field.is(FieldKind::DateSeal)) return write_date_seal(field, index, anchor, warnings);
        return field.is(FieldKind::Image) ? write_seal(field, index, anchor, warnings) : write_text(field, index, anchor, warnings);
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
    bool shows(const Field& field, int index, QPointF anchor, const Box& box, QStringList& warnings) {
        const pdf::Page& page = pages_.page(index);
        const pdf::Rect visible = shape(index).visible;
        if (shape(index).empty) {
            warn(warnings, QStringLiteral("%1 ページ目の表示範囲が空のため書き込めません").arg(index + 1));
            return false;
        }
        const double longest = std::max(visible.width(), visible.height());
        if (!fits(box.size.height(), longest) || (box.width_counts && !fits(box.size.width(), longest))) {
            warn(warnings, QStringLiteral("記入欄の大きさがページに合わないため書き込めません（%1）").arg(field.title()));
            return false;
        }
        const QRectF placed = box.place(page, anchor, box.size);
        if (finite(placed) && placed.intersects(QRectF(0, 0, visible.width(), visible.height()))) {
            const pdf::Rect shown{placed.left(), placed.top(), placed.right(), placed.bottom()};
            placed_.push_back({index, page.from_display(shown), field.title()});
            return true;
        }
        warn(warnings, QStringLiteral("記入欄がページの外にあるため書き込めません（%1 ページ目、%2）")
                           .arg(index + 1)
                           .arg(field.title()));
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

    bool write_into_form(const Field& field, int index, const QString& target, QStringList& warnings) {
        if (!aids_.form) {
            warn(warnings, QStringLiteral("PDFに入力欄「%1」がありません").arg(target));
            return false;
        }
        return aids_.form->fill(target, value_of(field, index), warnings);
    }

    // A text in its box, or one character a cell.
    bool write_boxed(const Field& field, int index, QPointF anchor, QStringList& warnings) {
        const QString text = value_of(field, index);
        if (text.isEmpty()) return false;
        const QSizeF box = field.box()->size();
        if (!shows(field, index, anchor, Box{box, seal_box, true}, warnings)) return false;
        write_boxed_text(pages_.at(index), anchor, box, field, text, aids_.embedded, warnings);
        return true;
    }

    bool write_check(const Field& field, int index, QPointF anchor, QStringList& warnings) {
        const std::optional<QRectF> box = field.box();
        const QSizeF size = box ? box->size() : QSizeF(12, 12);
        if (!shows(field, index, anchor, Box{size, seal_box, true}, warnings)) return false;
        return write_check_mark(pages_.at(index), anchor, size, field, value_of(field, index), warnings);
    }

    bool write_choice(const Field& field, int index, QStringList& warnings) {
        return write_choice_mark(pages_.at(index), field, value_of(field, index), warnings);
    }

    bool write_seal(const Field& field, int index, QPointF anchor, QStringList& warnings) {
        const QByteArray seal = seals_.image(field.seal().stamp_id);
        if (seal.isEmpty()) {
            if (const std::optional<QString> unread = seals_.unread_store()) warn(warnings, *unread);
            warn(warnings, QStringLiteral("印鑑が見つかりません: %1").arg(field.seal().shown_name()));
            return false;
        }
        const QSizeF size(field.w(), field.h());
        if (!shows(field, index, anchor, Box{size, seal_box, true}, warnings)) return false;
        try {
            pages_.at(index).add_image(anchor, size, seal);
        } catch (const pdf::PdfError&) {
            // Too large to register, or not an image MuPDF decodes: the seal
            // is named and the rest of the file is written.
            warn(warnings, QStringLiteral("印鑑の画像を読めません: %1").arg(field.seal().shown_name()));
            return false;
        }
        return true;
    }

    // Drawn by us: a circle, two lines and its texts, in its ink, the date
    // the run's.
    bool write_date_seal(const Field& field, int index, QPointF anchor, QStringList& warnings) {
        const double diameter = field.w();
        if (!shows(field, index, anchor, Box{QSizeF(diameter, diameter), seal_box, true}, warnings)) return false;
        const QString date = seal_date_text(clock::now().date(), field.date_seal().date_format);
        const DateSealLayout layout =
            date_seal_layout(diameter, field.date_seal().top.value_or(QString()), date, field.date_seal().bottom, aids_.embedded);
        draw_date_seal(pages_.at(index), anchor, layout, seal_rgb(field.date_seal().colour), aids_.embedded);
        return true;
    }

    bool write_text(const Field& field, int index, QPointF anchor, QStringList& warnings) {
        const QString text = one_line(value_of(field, index));
        if (text.isEmpty()) return false;
        const double size = field.fontsize();
        const QSizeF box(written_width(text, size, aids_.embedded), size);
        if (!shows(field, index, anchor, Box{box, text_box, false}, warnings)) return false;
        insert_text_autofont(pages_.at(index), anchor, text, size, aids_.embedded);
        // Written all the same, in the font that is not embedded.
        if (const QString lacking = aids_.embedded ? aids_.embedded->missing(text) : QString(); !lacking.isEmpty())
            warn(warnings, QStringLiteral("フォントにない文字があります: %1").arg(lacking));
        if (!within_page(index, text_box(pages_.page(index), anchor, box)))
            warn(warnings, QStringLiteral("記入欄の文字がページからはみ出しています（%1 ページ目、%2）")
                               .arg(index + 1)
                               .arg(field.title()));
        return true;
    }

    // Whether all of `placed` is on the visible page (a twentieth of a
    // point spare, as the editor's page-edge stop keeps).
    bool within_page(int index, const QRectF& placed) {
        constexpr double SPARE = 0.05;
        const pdf::Rect visible = shape(index).visible;
        return QRectF(-SPARE, -SPARE, visible.width() + 2 * SPARE, visible.height() + 2 * SPARE).contains(placed);
    }

    QString value_of(const Field& field, int index) {
        if (field.is(FieldKind::Sequence)) {
            return sequence_text(field.sequence().prefix,
                                 sequence_number(field, aids_.sequence.start, aids_.sequence.ordinal),
                                 field.sequence().width, field.sequence().suffix);
        }
        if (aids_.pickups && field.is(FieldKind::Pickup) && field.src_rect()) {
            const auto known = aids_.pickups->find({field.page(), *field.src_rect()});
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
    for (const Field& field : template_fields(tpl)) {
        if (!field.is(FieldKind::Pickup) || !field.src_rect()) continue;
        const int index = field.page();
        const bool readable = index >= 0 && index < int(pages.pages.size()) && pages.pages[size_t(index)];
        auto [place, added] = read.try_emplace({index, *field.src_rect()});
        if (added && readable) place->second = pickup_text(*pages.pages[size_t(index)], field);
    }
    return read;
}

PageFilling::PageFilling(const pdf::LoadedPages& loaded, const QString& in_path, PromptCache& answers, SealImages& seals,
                         FillingAids aids)
    : filling_(std::make_unique<Filling>(loaded, in_path, answers, seals, aids)) {}

PageFilling::~PageFilling() = default;

bool PageFilling::write(const Field& field, QStringList& warnings) {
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

#pragma once

#include <QString>

#include <array>

namespace kakiro {

// Shared constants of the engine, the editor and the dialogs.
inline constexpr const char* FONT_NAME = "japan";
inline constexpr int DEFAULT_FONTSIZE = 9;
inline constexpr double MOVE_STEP = 1.0;
inline constexpr const char* TEMPLATE_EXT = ".kktpl.json";
inline constexpr double DEFAULT_STAMP_W = 80;
inline constexpr int HISTORY_MAX = 50;

// A code with the label the user sees.
struct Term {
    const char* code;
    const char* label;
};

// A date part: code, dialog label, and the unit that follows it in kanji style.
struct DatePart {
    const char* code;
    const char* label;
    const char* unit;
};

// Field types in the order of the field dialog's choice.
inline constexpr std::array<Term, 8> FIELD_TYPES{{
    {"fixed", "固定文字"},
    {"today", "今日の日付"},
    {"pickup", "転記（拾う）"},
    {"prompt", "実行時入力"},
    {"filename", "元ファイル名"},
    {"image", "画像（押印）"},
    {"date_seal", "日付印"},
    {"sequence", "連番"},
}};

// Field types drawn in the shape of the paper, filled from templates
// written by hand or by scripts; the field dialog does not offer them yet.
inline constexpr std::array<Term, 2> SHAPED_FIELD_TYPES{{
    {"choice_mark", "選択に○"},
    {"check_mark", "チェック"},
}};

// The dated seal's date formats, each labelled by how 2026-12-16 reads.
inline constexpr std::array<Term, 6> SEAL_DATE_FORMATS{{
    {"western_dot", "2026.12.16"},
    {"western_slash", "2026/12/16"},
    {"western_short", "'26.12.16"},
    {"era_letter", "R8.12.16"},
    {"era_kanji", "令和8.12.16"},
    {"era_year", "8.12.16"},
}};

// The dated seal's size: a real seal's diameter in millimetres, 9 to 18 in
// steps of 1.5; and its ink, 朱色 unless the user picks another.
inline constexpr double DEFAULT_SEAL_DIAMETER_MM = 15;
inline constexpr double SMALLEST_SEAL_DIAMETER_MM = 9;
inline constexpr double LARGEST_SEAL_DIAMETER_MM = 18;
inline constexpr const char* DEFAULT_SEAL_COLOR = "#EF454A";

inline constexpr std::array<DatePart, 4> DATE_PARTS{{
    {"year_g", "西暦", "年"},
    {"year_w", "令和", "年"},
    {"month", "月", "月"},
    {"day", "日", "日"},
}};

inline constexpr std::array<Term, 3> DATE_SEPS{{
    {"slash", "/"},
    {"kanji", "年月日"},
    {"space", "スペース"},
}};

inline constexpr std::array<const char*, 3> DEFAULT_DATE_PARTS{"year_g", "month", "day"};

}  // namespace kakiro

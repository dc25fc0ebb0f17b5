/*
 * Builds a large PDF in two steps, a generated plain file and then qpdf's packed copy, and times
 * mutool over such a file as a baseline.
 */
#include "large_file.h"

#include "median_time.h"
#include "pdf_fixture.h"
#include "run_tool.h"
#include "test_files.h"

namespace kakiro::bench {
namespace {

constexpr int OBJECTS = 85000;

}  // namespace

void write_large_file(const QString& path) {
    // The unpacked file stays beside the result: big.pdf leaves big.pdf.plain.pdf.
    const QString plain = path + QStringLiteral(".plain.pdf");
    testing::write_bytes(plain, testing::many_objects_pdf(OBJECTS));
    run_tool("qpdf", {"--object-streams=generate", plain, path});
}

double clean_floor_ms(const QString& path, const QString& scratch, int runs) {
    return median_ms(runs, [&] { run_tool("mutool", {"clean", "-ggz", path, scratch}); });
}

}  // namespace kakiro::bench

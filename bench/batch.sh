#!/usr/bin/env bash
# kakiro-fill on 100 copies of the typical form of bench/fill.sh: the time
# per file of the batch (start-up included, median of 3 runs) next to the
# median single fill, and the run on every core against one job; then the
# longest stall of the batch tab's window while it fills 100 forms.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cmake --build "$here/build" --target fill_bench batch_window_bench kakiro-fill >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"   # the seal is registered here, never in the real home
"$here/build/bin/fill_bench" --prepare "$work"
mkdir "$work/pdfs"
for i in $(seq -w 1 100); do cp "$work/form.pdf" "$work/pdfs/form$i.pdf"; done

elapsed_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 )) | awk '{printf "%.3f\n", $1 / 1000}'
}
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

# The median of 3 runs of 100 files with `--jobs N`.
batch_ms() {
  local runs=()
  for _ in 1 2 3; do
    rm -f "$work"/pdfs/*_記入済.pdf
    runs+=("$(elapsed_ms "$here/build/bin/kakiro-fill" --template "$work/typical.kktpl.json" --jobs "$1" \
             --answer "件名=定例見積" "$work"/pdfs/form*.pdf)")
  done
  median3 "${runs[@]}"
}
cores=$(nproc)
parallel=$(batch_ms "$cores")
batch=$(batch_ms 1)
filled=$(find "$work/pdfs" -name '*_記入済.pdf' | wc -l)
startup=$(median3 "$(elapsed_ms "$here/build/bin/kakiro-fill" --help)" \
                  "$(elapsed_ms "$here/build/bin/kakiro-fill" --help)" \
                  "$(elapsed_ms "$here/build/bin/kakiro-fill" --help)")
single=$("$here/build/bin/fill_bench" | awk '/^fill:/ {print $2}')

awk -v batch="$batch" -v startup="$startup" -v single="$single" -v filled="$filled" \
    -v parallel="$parallel" -v cores="$cores" 'BEGIN {
  printf "batch: %.3f ms per file (%d files, %.1f ms in all, start-up %.1f ms, one job)\n", batch / 100, filled, batch, startup
  printf "single fill median: %.3f ms\n", single
  printf "ratio: %.2f\n", batch / 100 / single
  printf "parallel: 100 files in %.0f ms on %d cores, ratio %.2f\n", parallel, cores, parallel / batch
}'
"$here/build/bin/batch_window_bench"

#!/usr/bin/env bash
# replay_cost.sh BEFORE_BUILD AFTER_BUILD [RUNS]: the time and peak memory of reading each
# crafted input of the compound-file and document-package fuzz targets (the replay driver:
# every stream read, the property set parsed, the workbook opened and saved as changed;
# or a package's properties read), against a sound file of the same kind, in two builds.
# Runs are interleaved (before, after, before, ...); prints best and median of each.
# Large inputs are made here: crafted workbooks of 965 KB and 2 MB (mini-stream cutoff
# 0xFFFFFFFF) and a sound xlwt workbook of about 1 MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
before=$1
after=$2
runs=${3:-3}
work=${TMPDIR:-/tmp}/foliant-replay-cost
mkdir -p "$work"
[ -f "$work/mini-cutoff-965k.xls" ] || python3 "$root/bench/fuzz/make_mini_cutoff_workbook.py" 965000 "$work/mini-cutoff-965k.xls" >/dev/null
[ -f "$work/mini-cutoff-2m.xls" ] || python3 "$root/bench/fuzz/make_mini_cutoff_workbook.py" 2000000 "$work/mini-cutoff-2m.xls" >/dev/null
[ -f "$work/sound-1m.xls" ] || /usr/bin/python3 - "$work/sound-1m.xls" <<'PY'
import sys, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet('Numbers')
for row in range(12000):
    for col in range(8):
        sheet.write(row, col, row * 8 + col + 0.5)
    sheet.write(row, 8, xlwt.Formula('SUM(A%d:H%d)' % (row + 1, row + 1)))
book.save(sys.argv[1])
PY
fuzz=$root/tests/fuzz
inputs=(
  "compound_file $fuzz/compound_file/corpus/xlwt-sum.xls"
  "compound_file $fuzz/compound_file/regressions/mini-cutoff-ffffffff.xls"
  "compound_file $fuzz/compound_file/regressions/mini-cutoff-10000000.xls"
  "compound_file $fuzz/compound_file/regressions/funcvar-abs-no-arguments.xls"
  "compound_file $fuzz/compound_file/regressions/funcvar-hyperlink-no-arguments.xls"
  "compound_file $fuzz/compound_file/regressions/mac-roman-title.doc"
  "compound_file $fuzz/compound_file/regressions/mini-cutoff-ffffffff-128k.doc"
  "compound_file $work/sound-1m.xls"
  "compound_file $work/mini-cutoff-965k.xls"
  "compound_file $work/mini-cutoff-2m.xls"
  "document_package $fuzz/document_package/corpus/core-and-app.docx"
  "document_package $fuzz/document_package/corpus/meta.odt"
  "document_package $fuzz/document_package/regressions/core-app-parts-8mb.docx"
  "document_package $fuzz/document_package/regressions/meta-part-8mb.odt"
  "document_package $fuzz/document_package/regressions/ooxml-and-odf-8mb-parts.docx"
)
# One run: "SECONDS KB" (wall time, peak resident memory); a run over 3 GB of address space
# is stopped and reported as "fail".
measure() {
  local out
  out=$( (ulimit -v 3000000; /usr/bin/time -f '%e %M' "$1" "$2" 2>&1 >/dev/null) | tail -1) || true
  case $out in
    [0-9]*' '[0-9]*) echo "$out" ;;
    *) echo "fail fail" ;;
  esac
}
summary() {  # best and median of a list of numbers (or "fail")
  sort -g | awk '{v[NR]=$1} END {if (v[1]=="fail") {print "fail fail"} else {print v[1], v[int((NR+1)/2)]}}'
}
printf '%-40s %8s %8s %8s %8s %9s %9s\n' input 'b.best' 'b.med' 'a.best' 'a.med' 'b.peakMB' 'a.peakMB'
for entry in "${inputs[@]}"; do
  target=${entry%% *}
  file=${entry#* }
  bt=(); at=(); bm=(); am=()
  for ((r = 0; r < runs; ++r)); do
    read -r s k < <(measure "$before/tests/fuzz/fuzz_$target" "$file"); bt+=("$s"); bm+=("$k")
    read -r s k < <(measure "$after/tests/fuzz/fuzz_$target" "$file"); at+=("$s"); am+=("$k")
  done
  read -r bb bmed < <(printf '%s\n' "${bt[@]}" | summary)
  read -r ab amed < <(printf '%s\n' "${at[@]}" | summary)
  read -r bk _ < <(printf '%s\n' "${bm[@]}" | summary)
  read -r ak _ < <(printf '%s\n' "${am[@]}" | summary)
  mb() { [ "$1" = fail ] && echo fail || echo $(( $1 / 1024 )); }
  printf '%-40s %8s %8s %8s %8s %9s %9s\n' "$(basename "$file")" "$bb" "$bmed" "$ab" "$amed" "$(mb "$bk")" "$(mb "$ak")"
done

#!/usr/bin/env bash
# tsan-tests.sh [BUILD_DIR]: builds the threaded parts' tests with ThreadSanitizer and runs
# them: the listing (the file search, its controller and the listing window), the previews
# (grid and report, which lay out pages on a worker), the summary report (which sorts, groups
# and lays out on a worker), the property reader with its helpers and device health, the
# file system's gate and the threads that make a file's calls. Qt's own threads are suppressed
# (tools/tsan.supp); a report in our code fails the test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-tsan}
targets=(test_platform_fs fs_search_probe test_app_listing test_app_listing_window test_app_gridpreview
         test_app_reportpreview test_app_outputs test_platform_props test_platform_os property_helper_stand_in
         foliant_props_helper)
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIANT_SANITIZE_THREAD=ON \
    -DFOLIANT_BUILD_BENCH=OFF -DFOLIANT_LINE_TABLES_ONLY=ON
fi
cmake --build "$dir" -j "${FOLIANT_JOBS:-$(nproc)}" --target "${targets[@]}"
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tools/tsan.supp:halt_on_error=1:second_deadlock_stack=1:history_size=4}
# The test programs built above register their cases when built; the rest of the suite's
# entries (programs not built here) are left out by name. ThreadRefusal is left out too: its
# probe hands 40,000 rows through Qt's event queue, whose locking ThreadSanitizer cannot see,
# and checking each such access against the suppressions takes it past any time limit (the
# refused threads themselves it tests in the normal build).
suites='FileSearch|ListingResult|FileMask|FileNameText|SizeFilterText|FolderSizer|MountTable|RecentFolder'
suites+='|TrashFolder|ZipDirectory|DateTimeTexts|FolderTreeModel|ListingController|SmallFixtureListing'
suites+='|ShellListModel|ListingWindowTest|GridPreview|PreviewForm|PreviewMenus|PreviewView|SummaryReportWindowTest'
suites+='|MimeDatabase|PropertyKey|PropertyReader|DocumentProvider|GeneralProvider|ImageHeader|MusicProvider'
suites+='|OlePropertySet|PermissionText|PictureProvider|Providers|VideoProvider|ShortNames'
suites+='|DeviceHealth|PropertyHelpers|FileSystemAsk|FileCallThreadTest|AtomicFileTest'
ctest --test-dir "$dir" --output-on-failure -j "${FOLIANT_CTEST_JOBS:-4}" --timeout 900 -R "^($suites)\."

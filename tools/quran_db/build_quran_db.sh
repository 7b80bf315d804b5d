#!/usr/bin/env bash
# Rebuilds assets/db/quran.db from the pinned sources in tools/quran_db/sources
# (the generator refuses inputs whose content differs from the pinned ones),
# then runs the asset's tests: the text against its sources, the search form,
# and every verse in every Quran font.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELU_BUILD_DIR:-$root/build}

"$root/scripts/build" >/dev/null
"$build/tools/quran_db_gen" --sources "$root/tools/quran_db/sources" --out "$root/assets/db/quran.db"
# The installed copy's name follows the asset's digest: configure again, then test.
"$root/scripts/build" >/dev/null
cd "$build" && QT_QPA_PLATFORM=offscreen ctest -R 'quran_asset|quran_install|quran_db' --output-on-failure

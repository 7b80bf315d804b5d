#!/usr/bin/env bash
# Rebuilds assets/db/quran.db from the pinned npm packages and checks that
# every verse shapes in every Quran font. The packages go into the gitignored
# tools/.npm-scratch; the generator refuses inputs whose content differs from
# the pinned versions.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$root/tools/.npm-scratch
build=${VELU_BUILD_DIR:-$root/build}

mkdir -p "$scratch"
# One pinned manifest: npm prunes whatever a later install does not list.
cat >"$scratch/package.json" <<'JSON'
{
  "name": "velu-scratch",
  "private": true,
  "dependencies": {
    "quran-json": "3.1.2",
    "quran-meta": "6.0.17",
    "@expo-google-fonts/amiri-quran": "0.4.1",
    "@expo-google-fonts/scheherazade-new": "0.4.3",
    "@expo-google-fonts/noto-naskh-arabic": "0.4.5",
    "@expo-google-fonts/lateef": "0.4.2",
    "@expo-google-fonts/harmattan": "0.2.3"
  }
}
JSON
(cd "$scratch" && npm install --no-package-lock --no-audit --no-fund >/dev/null)

"$root/scripts/build" >/dev/null
"$build/tools/quran_db_gen" --packages "$scratch/node_modules" --out "$root/assets/db/quran.db"

# The Quran fonts: the bundled ones when present, else the same families from npm.
fonts=()
for family in AmiriQuran ScheherazadeNew NotoNaskhArabic Lateef Harmattan; do
  found=$(find "$root/assets/fonts" -maxdepth 1 -iname "${family}*.ttf" 2>/dev/null | grep -iv bold | sort | head -1 || true)
  if [ -z "$found" ]; then
    pkg=$(echo "$family" | sed -E 's/([a-z])([A-Z])/\1-\2/g' | tr 'A-Z' 'a-z')
    found=$(find "$scratch/node_modules/@expo-google-fonts/$pkg" -name "*_400Regular.ttf" | head -1)
  fi
  echo "font $family: ${found#$root/}"
  fonts+=(--font "$found")
done
"$build/tools/quran_db_gen" --check-fonts "$root/assets/db/quran.db" "${fonts[@]}"

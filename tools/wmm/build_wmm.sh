#!/usr/bin/env bash
# Regenerates the WMM2025 table and its test points from the pinned npm package,
# installed into the gitignored tools/.npm-scratch/geomagnetism.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$root/tools/.npm-scratch/geomagnetism
mkdir -p "$scratch"
cat >"$scratch/package.json" <<'JSON'
{ "name": "velu-wmm-scratch", "private": true, "dependencies": { "geomagnetism": "0.2.0" } }
JSON
(cd "$scratch" && npm install --no-package-lock --no-audit --no-fund >/dev/null)
python3 "$root/tools/wmm/gen_wmm2025.py" "$scratch/node_modules/geomagnetism" "$root"

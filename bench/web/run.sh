#!/usr/bin/env bash
# The web page's figures of bench/README.md: from the last answer to the first
# frame in headless Chromium at the defaults, 1 000 and 10 000 turns, beside
# the Linux program's (bench/first-frame) in the same run, each the median of
# five runs, and the page's size, raw and gzip. Not one of the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
source bench/common.sh

install_missing_packages chromium nodejs node-ws xvfb gzip
bash scripts/build-web.sh >/dev/null
build build-bench -DCMAKE_BUILD_TYPE=Release -DNAVOJNA_BENCH=ON >/dev/null
use_virtual_display_unless_set
export LIBGL_ALWAYS_SOFTWARE=1

machine_line "$(chromium --version 2>/dev/null)"
echo

turns=(5 1000 10000)
declare -A web
while read -r t s; do web[$t]=$s; done < <(
    NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} \
        timeout 1800 node bench/web/first_frame.js build-web 5 "${turns[@]}")

echo "| answers | Linux program (s) | page in headless Chromium (s) | ratio |"
echo "|---|---|---|---|"
for t in "${turns[@]}"; do
    read -r linux _ < <(median_first_frame "20 50 5 $t" build-bench/navojna-gred)
    printf '| 20 50 5 %s | %s | %s | %.2f |\n' "$t" "$linux" "${web[$t]}" \
        "$(awk -v w="${web[$t]}" -v l="$linux" 'BEGIN { printf "%.2f", w / l }')"
done

echo
echo "| file | bytes | gzip -9 bytes |"
echo "|---|---|---|"
total=0
total_gz=0
for f in index.html navojna-gred.js navojna-gred.wasm; do
    raw=$(stat -c %s "build-web/$f")
    gz=$(gzip -9 -c "build-web/$f" | wc -c)
    total=$((total + raw))
    total_gz=$((total_gz + gz))
    printf '| %s | %d | %d |\n' "$f" "$raw" "$gz"
done
printf '| the page | %d | %d |\n' "$total" "$total_gz"

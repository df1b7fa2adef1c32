#!/usr/bin/env bash
# The web page's figures of bench/README.md, in each engine of the tests
# (headless Chromium, Firefox ESR, WebKitGTK's MiniBrowser): the load time to
# the first prompt, and from the last answer to the first frame at the
# defaults, 1 000 and 10 000 turns, beside the Linux program's
# (bench/first-frame) in the same run, each the median of five runs; the
# WebAssembly heap at that frame, and after a lost context given back, with
# the time from the restore to its picture; and the page's size, raw and
# gzip. Not one of the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/setup.sh
source bench/common.sh

install_missing_packages chromium firefox-esr webkit2gtk-driver nodejs node-ws xvfb gzip
bash scripts/build-web.sh >/dev/null
build build-bench -DCMAKE_BUILD_TYPE=Release -DNAVOJNA_BENCH=ON >/dev/null
use_virtual_display_unless_set # Firefox and WebKit draw WebGL only on a display
export LIBGL_ALWAYS_SOFTWARE=1

machine_line "$(chromium --version 2>/dev/null)" "$(firefox-esr --version 2>/dev/null)" \
    "WebKitGTK $(dpkg-query -W -f='${Version}' webkit2gtk-driver 2>/dev/null)"
echo

engines=(chromium firefox webkit)
turns=(5 1000 10000)
declare -A web
for engine in "${engines[@]}"; do
    while read -r what seconds heap restore restored_heap; do
        web[$engine,$what]=$seconds
        web[$engine,$what,heap]=${heap:-}
        web[$engine,$what,restore]=${restore:-}
        web[$engine,$what,restored_heap]=${restored_heap:-}
    done < <(
        NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} \
            timeout 1800 node bench/web/first_frame.js "$engine" build-web 5 "${turns[@]}")
done
declare -A linux
for t in "${turns[@]}"; do
    read -r seconds _ < <(median_first_frame "20 50 5 $t" build-bench/navojna-gred)
    linux[$t]=$seconds
done

echo "| engine | load to the first prompt (s) | answers | Linux program (s) | page (s) | ratio | heap (MiB) | lost and given back: to the picture (s) | heap then (MiB) |"
echo "|---|---|---|---|---|---|---|---|---|"
for engine in "${engines[@]}"; do
    for t in "${turns[@]}"; do
        printf '| %s | %s | 20 50 5 %s | %s | %s | %s | %s | %s | %s |\n' "$engine" "${web[$engine,load]}" "$t" \
            "${linux[$t]}" "${web[$engine,$t]}" \
            "$(awk -v w="${web[$engine,$t]}" -v l="${linux[$t]}" 'BEGIN { printf "%.2f", w / l }')" \
            "${web[$engine,$t,heap]}" "${web[$engine,$t,restore]}" "${web[$engine,$t,restored_heap]}"
    done
done

# Every file of the page as built (not the zip).
echo
echo "| file | bytes | gzip -9 bytes |"
echo "|---|---|---|"
for path in build-web/*; do
    [[ $path == *.zip ]] && continue
    printf '| %s | %d | %d |\n' "${path##*/}" "$(stat -c %s "$path")" "$(gzip -9 -c "$path" | wc -c)"
done

#!/usr/bin/env bash
# The habits that keep the tree tidy, checked as CI checks them: shellcheck on
# the shell scripts, clang-format (.clang-format) on the C++ sources,
# includes that name their layer, platform conditionals in src/platform
# alone, paths in the docs that are in the tree,
# and ESLint (eslint.config.js, from npm) on the JavaScript of web/,
# src/page_glue/, tests/web/ and bench/web/. Prints what is off and fails;
# changes nothing. Installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
source scripts/lib/doc_paths.sh

install_missing_packages shellcheck clang-format git

mapfile -t scripts < <(git ls-files 'scripts/*.sh' 'bench/*.sh' 'packaging/*.sh' .ci/run)
shellcheck -x "${scripts[@]}"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

# Each layer's target publishes its own folder only (navojna_publish in the top
# CMakeLists.txt), so the build refuses an include of a layer that a target
# does not link. What the build cannot see: an include that climbs out of its
# folder, and a folder of the tree put on the include path some other way.
if climbing=$(git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?\.\./' -- '*.cpp' '*.h'); then
    echo "Includes that climb out of their folder (include \"layer/header.h\" instead):" >&2
    echo "$climbing" >&2
    exit 1
fi
if widened=$(git grep -nE 'include_directories\(.*(PROJECT|CMAKE_CURRENT)_SOURCE_DIR' -- '*CMakeLists.txt' '*.cmake'); then
    echo "Source folders on the include path (publish a folder with navojna_publish):" >&2
    echo "$widened" >&2
    exit 1
fi

# Where the platforms differ is src/platform alone (docs/platforms.md): no
# other source asks which platform it is built for.
if asking=$(git grep -nE '(_WIN32|__GLIBC__|__EMSCRIPTEN__|__linux__|__APPLE__|NAVOJNA_X11)\b' -- \
    '*.cpp' '*.h' ':!src/platform/'); then
    echo "Platform conditionals outside src/platform (give the platform's folder a moment):" >&2
    echo "$asking" >&2
    exit 1
fi

mapfile -t docs < <(git ls-files '*.md')
if unheld=$(missing_doc_paths "${docs[@]}") && [ -n "$unheld" ]; then
    echo "Paths that the docs name and the tree does not hold:" >&2
    echo "$unheld" >&2
    exit 1
fi

install_npm_packages
mapfile -t javascript < <(git ls-files 'web/*.js' 'src/page_glue/*.js' 'tests/web/*.js' 'bench/web/*.js' eslint.config.js)
# --no-warn-ignored: the files that eslint.config.js leaves out, says why.
node_modules/.bin/eslint --max-warnings 0 --no-warn-ignored "${javascript[@]}"

echo "Style: ${#scripts[@]} scripts, ${#sources[@]} C++ files, ${#docs[@]} docs and ${#javascript[@]} JavaScript files are clean."

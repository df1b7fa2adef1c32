# shellcheck shell=bash
# Sourced by check-style.sh: the paths that the docs name, each of which must
# be in the tree, so that a doc cannot go on naming a file that was moved or
# removed.

# doc_path_words DOC: every word of DOC that names a path, one a line: the
# target of each Markdown link (without its #anchor) and each word with a
# slash in `code` and in the ```sh blocks (commands). The folder tree of a
# ```text block names folders by their parents and is left out.
doc_path_words() {
    awk '
        /^[[:space:]]*```/ {
            if (fence == "") { fence = ($0 ~ /```sh/) ? "sh" : "other" } else { fence = "" }
            next
        }
        fence == "sh" {
            n = split($0, words, /[[:space:]]+/)
            for (i = 1; i <= n; i++) print words[i]
            next
        }
        fence == "other" { next }
        {
            line = $0
            while (match(line, /\]\([^)]*\)/)) {
                target = substr(line, RSTART + 2, RLENGTH - 3)
                sub(/#.*/, "", target)
                if (target != "" && target !~ /^[a-z]+:/) print "link:" target
                line = substr(line, RSTART + RLENGTH)
            }
            line = $0
            while (match(line, /`[^`]+`/)) {
                n = split(substr(line, RSTART + 1, RLENGTH - 2), words, /[[:space:]]+/)
                for (i = 1; i <= n; i++) print words[i]
                line = substr(line, RSTART + RLENGTH)
            }
        }' "$1"
}

# doc_path_exists DOC WORD: whether WORD, a path that DOC names, is in the
# tree: from the top, from DOC's folder, or as an include names it (from src/,
# src/platform/, tests/; a generated header from its .in).
doc_path_exists() {
    local doc=$1 word=$2 base
    for base in . "$(dirname "$doc")" src src/platform tests; do
        if [ -e "$base/$word" ] || [ -e "$base/$word.in" ]; then
            return 0
        fi
    done
    return 1
}

# missing_doc_paths DOC...: prints DOC: WORD for each path named in a DOC that
# is not in the tree. Words that name no file of the tree are not looked at:
# build output (build*/, dist/, screenshots/), paths of the system (/usr/...,
# ~/...), placeholders (<version>), globs, options and assignments (a = in
# them), and words without a slash, which name a file of a folder said
# around them. Links are looked at whatever they hold.
missing_doc_paths() {
    local doc word path
    for doc in "$@"; do
        while IFS= read -r word; do
            if [[ $word == link:* ]]; then
                path=${word#link:}
            else
                word=${word#[\"\'(]}
                word=${word%[\"\'),.:;]}
                word=${word#./}
                [[ $word == */* ]] || continue
                [[ $word =~ ^[A-Za-z._][A-Za-z0-9._+/-]*$ ]] || continue
                [[ $word =~ ^(build[^/]*|dist|screenshots|node_modules)/ ]] && continue
                path=$word
            fi
            doc_path_exists "$doc" "$path" || echo "$doc: $path"
        done < <(doc_path_words "$doc")
    done
}

#!/bin/sh
# tumblet-cli's bash completion, installed as the installation has it, loaded by bash-completion
# on first use and asked to complete: every long option of --help and no other, abbreviations,
# --output= without a space after it, file names after -o, --output= and for FILE, nothing after
# --help.
#   completion_test.sh BUILD TUMBLET_CLI
set -eu
build=$1 cli=$2
if ! command -v bash >/dev/null 2>&1 || [ ! -f /usr/share/bash-completion/bash_completion ]; then
    echo "SKIPPED: bash or bash-completion is missing (Debian's bash-completion package)"
    exit 77
fi
out=$(cd "$build" && pwd)/completion-test
rm -rf "$out"
mkdir -p "$out/files/sub"
: >"$out/files/sub/file.bin"
: >"$out/files/letter.txt"
cmake --install "$build" --component tumblet-cli --prefix "$out/usr" >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
options=$("$cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ')

cd "$out/files"
XDG_DATA_DIRS=$out/usr/share BASH_COMPLETION_USER_DIR=$out/none OPTIONS=$options exec bash --norc --noprofile -c '
set -u
. /usr/share/bash-completion/bash_completion
complete -r tumblet-cli 2>/dev/null || true
# What bash offers for the line "$1", the cursor at its end, after loading the completion as
# bash-completion does on first use; one word per line, sorted.
offered() {
    COMP_LINE=$1
    COMP_POINT=${#1}
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tumblet_cli tumblet-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
}
_completion_loader tumblet-cli
complete -p tumblet-cli | grep -q -- "-F _tumblet_cli" || { echo "bash-completion did not load it from $XDG_DATA_DIRS"; exit 1; }
bad=0
# expect LINE OFFERED
expect() {
    got=$(offered "$1")
    if [ "$got" != "$2" ]; then
        echo "\"$1\": offered \"$got\", expected \"$2\""
        bad=1
    fi
}
help_options=$(tr " " "\n" <<<"$OPTIONS" | grep . | sed -E "s/^--(output|key-file|key-fd)\$/--\1=/" | sort | tr "\n" " ")
expect "tumblet-cli --" "$help_options"
expect "tumblet-cli --ov" "--overwrite "
expect "tumblet-cli --out" "--output= "
expect "tumblet-cli -q --pr" "--progress "
expect "tumblet-cli -o su" "sub "
expect "tumblet-cli -o sub/" "sub/file.bin "
expect "tumblet-cli --output sub/f" "sub/file.bin "
expect "tumblet-cli --output=let" "letter.txt "
expect "tumblet-cli -w let" "letter.txt "
expect "tumblet-cli --help " " "
expect "tumblet-cli --key-file let" "letter.txt "
expect "tumblet-cli --key-f" "--key-fd= --key-file= "
[ $bad -eq 0 ] && echo "tumblet-cli completes: $help_options"
exit $bad
'

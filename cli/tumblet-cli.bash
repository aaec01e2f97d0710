# bash completion for tumblet-cli                                   -*- shell-script -*-
# Installed as bash-completion/completions/tumblet-cli, where bash-completion loads it the first
# time the command is completed. Offers the long options (the short ones are single letters) and
# file names.

_tumblet_cli() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -o | --output | --key-file)
            _filedir
            return
            ;;
        --key-fd)
            return
            ;;
        -h | --help | -V | --version)
            return
            ;;
    esac
    # --output=NAME: the part after "=" is a file name, but --output alone is finished above.
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--output= --overwrite --force --quiet --progress --key-file= --key-fd= --help --version' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _tumblet_cli tumblet-cli

# ex: filetype=sh

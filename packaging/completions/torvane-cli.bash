# bash completion for torvane-cli: its commands, each command's options and
# the values of --format and --out. Installed as
# share/bash-completion/completions/torvane-cli, loaded when first needed.
_torvane_cli() {
    local cur prev words cword
    _init_completion || return

    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            dump | export | check)
                command=${words[i]}
                break
                ;;
        esac
    done

    local options
    case $command in
        "")
            options="--help --version"
            if [[ $cur != -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W "dump export check" -- "$cur")
                return
            fi
            ;;
        dump)
            options="-h --help --help-all --digest --from --to --threads"
            [[ $prev == @(--from|--to|--threads) ]] && return
            ;;
        export)
            options="-h --help --help-all -f --force --format --scale --cell --cell-mm
                --level --no-contents --key --players --paper
                --no-numbers --no-grid --from --to --out --threads --jobs --memory"
            case $prev in
                --format)
                    mapfile -t COMPREPLY < <(compgen -W "bmp wmf png svg pdf dd2vtt uvtt md json" -- "$cur")
                    return
                    ;;
                --out)
                    _filedir -d
                    return
                    ;;
                --paper)
                    mapfile -t COMPREPLY < <(compgen -W "a4 letter" -- "$cur")
                    return
                    ;;
                --level)
                    mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 5 6 7 8 9 10" -- "$cur")
                    return
                    ;;
                --scale | --cell | --cell-mm | --from | --to | --threads | --jobs | --memory)
                    return
                    ;;
            esac
            ;;
        check)
            options="-h --help --help-all --from --to --spread --threads"
            [[ $prev == @(--from|--to|--spread|--threads) ]] && return
            ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    elif [[ $command == export ]]; then
        _filedir
    fi
}
complete -F _torvane_cli torvane-cli

#!/usr/bin/env bash
# Torvane installed into a temporary DESTDIR, checked from there:
#   install_test.sh install  ROOT BUILD          cmake --install BUILD into ROOT (prefix /usr)
#   install_test.sh files    ROOT                every file in its place, and nothing else
#   install_test.sh programs ROOT VERSION        the installed programs run and name VERSION
#   install_test.sh desktop  ROOT VERSION        desktop entry and metainfo valid and in step
#   install_test.sh manuals  ROOT                each manual page lists every option --help lists
#   install_test.sh completions ROOT             bash, fish and zsh complete what --help lists
set -euo pipefail

check=$1
root=$2
usr=$root/usr
cli=$usr/bin/torvane-cli
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
done_checking() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$check: all checks passed"
}

# The options one --help lists in its Options section ("-h, --help  ...",
# "--threads, --jobs <N>  ..."), one a line, or its usage line's when it has
# none.
help_options() {
  local help
  help=$("$@" --help)
  if grep -q '^Options:' <<<"$help"; then
    sed -n '/^Options:/,/^$/p' <<<"$help" | grep '^  -' | sed 's/^  //; s/  .*//' |
      grep -oE -- '--?[a-z][a-z-]*' | sort -u
  else
    head -1 <<<"$help" | grep -oE -- '\[--?[a-z][a-z-]*\]' | tr -d '[]' | sort -u
  fi
}
commands() {
  "$cli" --help | sed -n '/^Commands:/,/^$/p' | grep '^  [a-z]' | awk '{print $1}'
}

case $check in
install)
  build=$3
  rm -rf "$root"
  DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
  ;;

files)
  expected=(
    bin/torvane
    bin/torvane-cli
    libexec/torvane/torvane-cli-export
    share/applications/org.torvane.Torvane.desktop
    share/metainfo/org.torvane.Torvane.metainfo.xml
    share/icons/hicolor/scalable/apps/org.torvane.Torvane.svg
    share/man/man1/torvane.1.gz
    share/man/man1/torvane-cli.1.gz
    share/bash-completion/completions/torvane-cli
    share/zsh/vendor-completions/_torvane-cli
    share/fish/vendor_completions.d/torvane-cli.fish
    share/doc/torvane/copyright
    share/doc/torvane/changelog.gz
  )
  for size in 16 22 24 32 48 64 128 256 512; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/org.torvane.Torvane.png")
    png=$usr/share/icons/hicolor/${size}x${size}/apps/org.torvane.Torvane.png
    if [ -f "$png" ]; then
      # The width and height in the PNG header.
      dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
      [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
    fi
  done
  diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
    fail "the installed files differ from the list above (< missing, > not expected)"
  for program in bin/torvane bin/torvane-cli libexec/torvane/torvane-cli-export; do
    [ -x "$usr/$program" ] || fail "$program is not executable"
  done
  done_checking
  ;;

programs)
  version=$3
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  [ "$("$cli" --version)" = "torvane-cli $version" ] || fail "torvane-cli --version: $("$cli" --version)"
  [ "$(QT_QPA_PLATFORM=offscreen "$usr/bin/torvane" --version)" = "torvane $version" ] ||
    fail "torvane --version: $("$usr/bin/torvane" --version)"
  # export runs the helper from libexec/torvane, from any working folder.
  (cd "$work" && "$cli" export 12 x.png) || fail "torvane-cli export 12 x.png failed"
  [ "$(head -c 8 "$work/x.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "x.png is no PNG image"
  "$cli" dump --digest --from 12 --to 12 | grep -qE '^12 [0-9a-f]{64}$' || fail "dump --digest failed"
  # Without its helper, export says so in one line and writes nothing.
  cp -a "$root" "$work/copy"
  rm "$work/copy/usr/libexec/torvane/torvane-cli-export"
  status=0
  err=$(cd "$work" && "$work/copy/usr/bin/torvane-cli" export 12 y.png 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 1 ] || fail "export without its helper: status $status"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "export without its helper: $err"
  grep -q "^torvane-cli: cannot start torvane-cli-export: it is neither in $work/copy/usr/libexec/torvane/torvane-cli-export" \
    <<<"$err" || fail "export without its helper: $err"
  [ ! -e "$work/y.png" ] || fail "export without its helper wrote y.png"
  done_checking
  ;;

desktop)
  version=$3
  entry=$usr/share/applications/org.torvane.Torvane.desktop
  metainfo=$usr/share/metainfo/org.torvane.Torvane.metainfo.xml
  desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
  grep -qx 'Exec=torvane' "$entry" || fail "the entry does not start torvane"
  [ -x "$usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")" ] || fail "the entry's program is not installed"
  grep -qx 'Icon=org.torvane.Torvane' "$entry" || fail "the entry's icon is not the installed one"
  categories=$(sed -n 's/^Categories=//p' "$entry")
  for category in Game Graphics; do
    [[ ";$categories" == *";$category;"* ]] || fail "the entry is not in $category"
  done
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
  grep -q '<launchable type="desktop-id">org.torvane.Torvane.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the entry"
  grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
  done_checking
  ;;

manuals)
  export MANPATH=$usr/share/man MANWIDTH=200
  for page in torvane torvane-cli; do
    man -w "$page" >/dev/null || fail "man does not find $page"
    warnings=$(zcat "$usr/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1) || true
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  done
  # Each page as man shows it, rendered once.
  declare -A rendered
  for page in torvane torvane-cli; do
    rendered[$page]=$(man "$page" 2>/dev/null | col -b)
  done
  text() { printf '%s\n' "${rendered[$1]}"; }
  # The part of torvane-cli(1) about one command: its subsection of COMMANDS.
  section() { text torvane-cli | sed -n "/^   $1\$/,/^   [a-z]*\$\|^[A-Z]/p"; }
  section_options() { text torvane-cli | sed -n '/^OPTIONS$/,/^[A-Z]/p'; }
  for option in $(help_options "$usr/bin/torvane"); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <(text torvane) || fail "torvane(1) lacks $option"
  done
  for option in $(help_options "$cli"); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <(text torvane-cli) || fail "torvane-cli(1) lacks $option"
  done
  for command in $(commands); do
    [ -n "$(section "$command")" ] || fail "torvane-cli(1) has no part for $command"
    for option in $(help_options "$cli" "$command"); do
      # In the command's part, or among the options every command takes.
      grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <(section "$command"; section_options) ||
        fail "torvane-cli(1) lacks $command $option"
    done
  done
  done_checking
  ;;

completions)
  bash_script=$usr/share/bash-completion/completions/torvane-cli
  fish_script=$usr/share/fish/vendor_completions.d/torvane-cli.fish
  zsh_script=$usr/share/zsh/vendor-completions/_torvane-cli
  # What bash completes at the end of the line $1, one a line, sorted.
  bash_completes() {
    bash --norc --noprofile -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"
      read -ra COMP_WORDS <<<"$2"
      [[ $2 == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE=$2
      COMP_POINT=${#COMP_LINE}
      _torvane_cli torvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_script" "$1" | sort -u
  }
  fish_completes() {
    fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$fish_script" "$1" | cut -f1 | sort -u
  }
  expect() {  # expect <shell> <line> <expected, one a line>
    local got
    got=$("$1_completes" "$2")
    [ "$got" = "$3" ] || fail "$1 completes '$2' as '$(echo $got)', not '$(echo $3)'"
  }
  lines() { printf '%s\n' "$@" | sort -u; }

  expect bash "torvane-cli ex" export
  [[ $'\n'$(bash_completes "torvane-cli export --fo")$'\n' == *$'\n'--format$'\n'* ]] ||
    fail "bash does not complete 'torvane-cli export --fo' to --format"
  expect bash "torvane-cli export --format p" "$(lines png pdf)"
  for shell in bash fish; do
    expect $shell "torvane-cli " "$(commands | sort -u)"
    expect $shell "torvane-cli -" "$(help_options "$cli")"
    for command in $(commands); do
      expect $shell "torvane-cli $command -" "$(help_options "$cli" "$command")"
    done
  done
  expect fish "torvane-cli ex" export
  expect fish "torvane-cli export --format p" "$(lines png pdf)"
  # zsh: no driver here, but each part of the script offers the options that
  # --help lists there, and none other: the top level, and each command's
  # branch with the help options every command shares.
  zsh -n "$zsh_script" || fail "$zsh_script does not parse"
  # The options in the script's lines from /$1/ to /$2/; an option's entry there
  # stands before "[", "," or "}": '--digest[...]', {-h,--help}.
  zsh_offers() {
    sed -n "/$1/,/$2/p" "$zsh_script" | grep -oE -- '--?[a-z][a-z-]*[],}[]' |
      grep -oE -- '--?[a-z][a-z-]*' | sort -u
  }
  zsh_expect() {  # zsh_expect <where> <offered> <listed>
    [ "$2" = "$3" ] || fail "zsh offers '$(echo $2)' $1, --help lists '$(echo $3)'"
  }
  zsh_expect "before a command" "$(zsh_offers '_arguments -C' '&& return')" "$(help_options "$cli")"
  for command in $(commands); do
    grep -q "'$command:" "$zsh_script" || fail "zsh does not offer $command"
    zsh_expect "for $command" \
      "$( { zsh_offers 'help_options=(' '^ *)$'; zsh_offers "^ *$command)\$" '^ *;;$'; } | sort -u)" \
      "$(help_options "$cli" "$command")"
  done
  done_checking
  ;;

*)
  echo "install_test.sh: unknown check $check" >&2
  exit 2
  ;;
esac

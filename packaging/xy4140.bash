# bash completion for xy4140: the options, their fixed values, and file
# names for FILE and the paths the options take.

_xy4140_files() {
  if declare -F _filedir >/dev/null; then
    _filedir "$@"
  else
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

_xy4140() {
  local cur prev
  cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD-1]}"
  case "$prev" in
    --plotter)
      COMPREPLY=($(compgen -W "sim $(compgen -G '/dev/parport*' | tr '\n' ' ')" -- "$cur"))
      return ;;
    --pace)
      COMPREPLY=($(compgen -W "real none" -- "$cur"))
      return ;;
    --dialect)
      COMPREPLY=($(compgen -W "xy4140 hpgl" -- "$cur"))
      return ;;
    --rotate)
      COMPREPLY=($(compgen -W "0 90 180 270" -- "$cur"))
      return ;;
    --origin)
      COMPREPLY=($(compgen -W "pen travel" -- "$cur"))
      return ;;
    --trace|--svg|--screen)
      _xy4140_files
      return ;;
    --jog-rate|--travel|--keys|--start-at|--margin|--scale|--offset)
      COMPREPLY=()
      return ;;
  esac
  if [[ "$cur" == -* ]]; then
    COMPREPLY=($(compgen -W "--plotter --trace --svg --svg-fit --pace --jog-rate --travel
                             --dialect --batch --keys --screen --start-at --optimize
                             --fit --margin --scale --rotate --offset --origin --help
                             -h --version" -- "$cur"))
    return
  fi
  _xy4140_files
}

complete -F _xy4140 xy4140

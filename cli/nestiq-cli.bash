# bash completion for nestiq-cli
_nestiq_cli() {
  local cur prev words cword
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  local command=""
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      configure|batch|show|doctor) command=${COMP_WORDS[i]}; break ;;
    esac
  done

  case $prev in
    --licence|--license|--address|--mask|--gateway|--dns|--timeout)
      COMPREPLY=()
      return ;;
    --report)
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
    --interface)
      COMPREPLY=($(compgen -W "$(ls /sys/class/net 2>/dev/null)" -- "$cur"))
      return ;;
  esac

  case $command in
    "")
      COMPREPLY=($(compgen -W "configure batch show doctor --help --version" -- "$cur")) ;;
    configure)
      COMPREPLY=($(compgen -W "--licence --address --mask --gateway --dns --timeout --json --shortcut --open --interface --strict --help" -- "$cur")) ;;
    batch)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--pause --report --timeout --json --interface --strict --help" -- "$cur"))
      else
        COMPREPLY=($(compgen -f -X '!*.@(csv|CSV|txt)' -- "$cur") $(compgen -d -- "$cur"))
      fi ;;
    show|doctor)
      COMPREPLY=($(compgen -W "--json --help" -- "$cur")) ;;
  esac
}
complete -F _nestiq_cli nestiq-cli

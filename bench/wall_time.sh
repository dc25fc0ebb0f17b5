# Wall-clock helpers the bench scripts source.

# Milliseconds a command takes, its output and failure ignored.
elapsed_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Times the commands before and after "--" alternately, five times each, so
# a loaded machine moves both sides alike; prints both medians.
alternate() {
  local a=() b=() i split
  for ((split = 1; split <= $#; split++)); do [ "${!split}" = "--" ] && break; done
  local first=("${@:1:split-1}") second=("${@:split+1}")
  for i in 1 2 3 4 5; do
    a+=("$(elapsed_ms "${first[@]}")")
    b+=("$(elapsed_ms "${second[@]}")")
  done
  echo "$(median "${a[@]}") $(median "${b[@]}")"
}

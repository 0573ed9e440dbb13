#!/usr/bin/env bash
# One picture of the whole game: every object type on the driver's showcase boards, the
# first level of every room at its start (with its baskets), a box in play, the won window
# and the pop-ups, each rendered by the game in a window (under Xvfb when there is no
# display) and tiled by ImageMagick. Fails when a sprite drew the missing mark, or when an
# object type the game knows was left off the boards or built nothing to see.
#   tools/contact_sheet.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/optimised}
out=${2:-$build/contact_sheet.png}
exe=$build/app/tidyup
[[ -x $exe ]] || { echo "contact_sheet: no game at $exe (build it first)" >&2; exit 2; }
command -v montage >/dev/null || { echo "contact_sheet: needs imagemagick" >&2; exit 2; }
work=$(mktemp -d)
xvfb=""
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
  for n in $(seq 90 140); do
    [[ -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    sleep 1
    break
  done
fi
export SDL_AUDIODRIVER=dummy
echo '{"level_end_popups": true}' >"$work/popups.json"
# The first level of each room, as the level check names them.
rooms=()
seen=" "
for n in $(seq 1 400); do
  head=$("$build/tools/levelcheck/levelcheck" --script "$n" 2>/dev/null | head -1) || break
  room=$(sed -n 's/^# Level [0-9]* (id [0-9]*, \([A-Za-z_]*\)[0-9]*).*/\1/p' <<<"$head")
  [[ -z $room ]] && break
  [[ $seen == *" $room "* ]] && continue
  seen+="$room "
  rooms+=("$n:$room")
done

shots=()
boards=()
missing=0
shoot() { # name, script, extra options...
  local name=$1 script=$2
  shift 2
  printf '%s\nstate\n' "$script" >"$work/$name.drive"
  if ! "$exe" --size 360x640 --seed 7 --data "$work/data_$name" --drive "$work/$name.drive" \
    --screenshot "$work/$name.png" "$@" >"$work/$name.out" 2>"$work/$name.err"; then
    echo "contact_sheet: $name did not run (see below)" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  if ! grep -q '"missingSprites":\[\]' "$work/$name.out"; then
    echo "contact_sheet: $name drew the missing mark: $(grep -o '"missingSprites":\[[^]]*\]' "$work/$name.out")" >&2
    missing=1
  fi
  if [[ $name == objects_* ]]; then
    boards+=(-label "$name" "$work/$name.png")
  else
    shots+=(-label "$name" "$work/$name.png")
  fi
}

shoot menu "frames 5"
shoot play "button Door
wait 1
open 1
pick 0
drag 1 0 1 3
wait 1"
shoot won "$(grep -v '^#' tests/e2e/scripts/level1.drive)
wait 3"
shoot restart_popup "button Door
wait 1
button RestartButton
wait 1" --remote "$work/popups.json"
shoot continue_popup "$(grep -v '^#' tests/e2e/scripts/level1.drive)
wait 3" --remote "$work/popups.json"
shoot settings_popup "button SettingsPanel
wait 1"
for r in "${rooms[@]}"; do
  shoot "${r#*:}_level_${r%%:*}" "level ${r%%:*}
frames 5"
done
# Object types a board at a time, until the game's count of them is reached.
per_board=20
first=0
total=1
boarded=0
while ((first < total)); do
  name="objects_$((first / per_board + 1))"
  shoot "$name" "frames 5
showcase $first $per_board"
  board=$(grep -o '"showcase":{[^}]*}' "$work/$name.out" | tail -1)
  total=$(sed -n 's/.*"total":\([0-9]*\).*/\1/p' <<<"$board")
  [[ -n $total ]] || { echo "contact_sheet: $name reported no showcase" >&2; exit 1; }
  shown=$(sed -n 's/.*"shown":\[\([^]]*\)\].*/\1/p' <<<"$board" | tr ',' '\n' | grep -c . || true)
  if [[ $board != *'"missing":[]'* ]]; then
    echo "contact_sheet: $name: object types with nothing to see: $(grep -o '"missing":\[[^]]*\]' <<<"$board")" >&2
    missing=1
  fi
  ((shown > 0)) || { echo "contact_sheet: $name showed no object type" >&2; exit 1; }
  boarded=$((boarded + shown))
  first=$((first + per_board))
done
if ((boarded != total)); then
  echo "contact_sheet: the boards showed $boarded of $total object types" >&2
  missing=1
fi

font=$(fc-match -f '%{file}' sans)
montage "${shots[@]}" -tile 8x -geometry 180x320+4+4 -font "$font" -pointsize 14 "$work/screens.png"
# The boards at full size, so the names under the objects can be read.
montage "${boards[@]}" -tile 4x -geometry 360x640+4+4 -font "$font" -pointsize 14 "$work/boards.png"
convert "$work/screens.png" "$work/boards.png" -background white -gravity center -append +repage "$out"
echo "contact_sheet: $out ($((${#shots[@]} / 3)) screens, $((${#boards[@]} / 3)) object boards)"
exit $missing

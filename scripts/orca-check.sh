#!/bin/sh
# By hand: what a real screen reader (Orca) speaks of Ostrevin, driven by keys
# as a user drives it. Orca is not installed by scripts/setup.sh and no test
# needs it: install it first (apt-get install -y orca).
#
#   sh scripts/orca-check.sh [PROGRAM] [PART]   (default build/bin/ostrevin, all)
#
# PART is "all" (every step below) or "filters" (the language filter's lists
# alone, the last steps below).
#
# The program runs from a folder of its own (a copy of PROGRAM with its own
# settings file, a video folder of one tiny video, two target folders and an
# mkvmerge that waits a few seconds before a run while a flag file stands, so
# that a run can be halted) on a virtual X server, in a D-Bus session with the
# accessibility bus, beside Orca (its own settings and data folders, speech
# that goes nowhere: the "SPEECH OUTPUT:" lines of its debug log say what it
# would speak). No window manager runs: the main window is given the input
# focus back when a message box or the recent list closes, as a window
# manager gives it. Everything runs in a process namespace of its own, so Orca
# sees (and would replace) no other Orca of this machine, and every process
# the check started ends with it. xdotool presses the keys:
#
#   four runs by Space on "Run Ostrevin" (Tab until Orca names a control):
#   one that finishes, one halted with Esc, one that leaves a file that is no
#   video unprocessed (Enter answers ffprobe's message about it), one in a
#   video folder without videos; then the chapter format (Space on its
#   caption), the video and target boxes, the target box's recent-list arrow
#   and a pick from its list (Alt+Down, Down, Enter); then "Audio Delay
#   Adjust" ticked with Space, Tab into its empty field, Tab out of it (the
#   delay goes off, the next box is reached), again in and Shift+Tab back to
#   the box, and once more in, 250 typed, Shift+Tab and Tab into the field
#   that holds it. Last, "Set Custom File Title" opened from the Settings
#   menu (its item pressed over the accessibility bus, as Orca's own
#   commands press one) and, while the dialog is up, "Run Ostrevin" pressed
#   over the bus: no run may start behind the dialog (the log stays as it
#   was and nothing says FINISHED); once Esc has closed the dialog, the same
#   press runs the batch to FINISHED.
#
#   Then the language filter's lists: "Choose Audio Language(s) to Filter"
#   opened from the Settings menu (its item pressed over the bus), Tab until
#   Orca names "Languages", then Down, Down, End, Home, Page Down, "g", Space
#   (Ga chosen, the highlight on the next language), Down, Space; Shift+Tab
#   to "Selected Languages", Down, Space (given back), Delete (given back),
#   and Esc. After each key, how long Orca took to speak a language of the
#   list (its "SPEECH OUTPUT:" line that holds a language and its code) is
#   measured: each must come within a second. For comparison, under the
#   same load, the process log viewer on a log of 400 lines: End, Home, Down.
#
# Prints what Orca said at each step, then whether each expected text was
# spoken and how many events Orca dropped as a flood. Exits 0 when every
# expected text was spoken, 1 when one was not, 2 when the check could not
# run. Every wait is bounded; the work folder stays for reading and is named
# at the end.
set -eu

if [ "${1:-}" != "--inside" ]; then
  ROOT=$(cd "$(dirname "$0")/.." && pwd)
  PROGRAM=$(realpath "${1:-$ROOT/build/bin/ostrevin}")
  PART=${2:-all}
  case "$PART" in all | filters) ;; *) echo "PART is all or filters, not $PART"; exit 2 ;; esac
  [ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build it first (sh scripts/build.sh ostrevin)"; exit 2; }
  for tool in orca xvfb-run dbus-run-session xdotool ffmpeg mkvmerge ffprobe unshare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool (Orca: apt-get install -y orca)"; exit 2; }
  done
  WORK=$(mktemp -d /tmp/ostrevin-orca-XXXXXX)
  # A process namespace of its own: its first process ending ends every other.
  set +e
  unshare --pid --fork --mount-proc timeout 1800 dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" --inside "$WORK" "$PROGRAM" "$PART" >"$WORK/session.out" 2>&1
  rc=$?
  set -e
  LOG="$WORK/orca.log"
  if [ ! -s "$LOG" ] || [ ! -s "$WORK/steps" ]; then
    echo "the check did not run (exit $rc); see $WORK/session.out"
    tail -20 "$WORK/session.out"
    exit 2
  fi
  total=$(wc -l <"$LOG")
  # What Orca said at each step: its SPEECH OUTPUT lines between the marks.
  echo "What Orca said (its SPEECH OUTPUT lines), step by step:"
  awk -F '\t' '{ print $1 "\t" $2 }' "$WORK/steps" | {
    prev_name=""
    prev_line=0
    while IFS="$(printf '\t')" read -r name line; do
      if [ -n "$prev_name" ]; then
        echo "== $prev_name"
        sed -n "$((prev_line + 1)),${line}p" "$LOG" | grep -o "SPEECH OUTPUT: '.*'" | sed 's/^/   /' || true
      fi
      prev_name=$name
      prev_line=$line
    done
    echo "== $prev_name"
    sed -n "$((prev_line + 1)),${total}p" "$LOG" | grep -o "SPEECH OUTPUT: '.*'" | sed 's/^/   /' || true
  }
  echo
  # Whether each expected text was spoken in its step.
  failed=0
  spoken() {  # step, text
    from=$(awk -F '\t' -v s="$1" '$1 == s { print $2 }' "$WORK/steps")
    to=$(awk -F '\t' -v s="$1" 'found { print $2; exit } $1 == s { found = 1 }' "$WORK/steps")
    [ -n "$from" ] || { echo "NOT RUN  $1"; failed=1; return; }
    if sed -n "$((from + 1)),${to:-$total}p" "$LOG" | grep "SPEECH OUTPUT: " | grep -qF "$2"; then
      echo "SPOKEN   $1: \"$2\""
    else
      echo "SILENT   $1: \"$2\""
      failed=1
    fi
  }
  while IFS="$(printf '\t')" read -r step text; do spoken "$step" "$text"; done <"$WORK/expected"
  # What the check saw of the program itself (not of Orca's speech).
  while IFS="$(printf '\t')" read -r verdict step what; do
    echo "$verdict $step: $what"
    [ "$verdict" = "HELD" ] || failed=1
  done <"$WORK/facts"
  if ! grep -q "^end$(printf '\t')" "$WORK/steps"; then
    echo "The check did not run to its end (exit $rc); see $WORK/session.out"
    failed=2
  fi
  if [ -s "$WORK/delays" ]; then
    echo "How long Orca took to speak the row after each key:"
    while IFS="$(printf '\t')" read -r step delay said; do
      printf '   %-50s %6s s  %s\n' "$step" "$delay" "$said"
    done <"$WORK/delays"
  fi
  echo "Events Orca dropped as a flood: $(grep -c 'Not processing this event due to flood' "$LOG" || true)"
  echo "Work folder (Orca's debug log orca.log, the session's output): $WORK"
  exit "$failed"
fi

# ---- inside the namespace, the D-Bus session and the virtual X server ----
WORK=$2
PROGRAM=$3
PART=$4
LOG="$WORK/orca.log"
STEPS="$WORK/steps"
APP_DIR="$WORK/program"
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/orca" "$XDG_RUNTIME_DIR" "$APP_DIR" "$WORK/videos" "$WORK/target" \
  "$WORK/target2" "$WORK/tools"
chmod 700 "$XDG_RUNTIME_DIR"
: >"$STEPS"
: >"$WORK/expected"
: >"$WORK/facts"
: >"$WORK/delays"

# Orca's own customizations: no speech server (what it would speak is still
# logged), and its debug log written line by line, so that it can be read as
# it goes.
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
import orca.debug
import orca.settings
orca.settings.speechFactoryModules = []
orca.settings.speechServerFactory = "none"
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF

# The program's folder, its settings and its media.
cp "$PROGRAM" "$APP_DIR/ostrevin"
ffmpeg -v error -f lavfi -i "testsrc=size=64x48:rate=10:duration=1" -pix_fmt yuv420p "$WORK/a.mp4"
cp "$WORK/a.mp4" "$WORK/videos/a.mp4"
cat >"$WORK/tools/mkvmerge" <<EOF
#!/bin/sh
# mkvmerge, which waits before a run while the flag file stands.
case "\${1:-}" in @*) [ -e "$WORK/slow" ] && sleep 20 ;; esac
exec $(command -v mkvmerge) "\$@"
EOF
chmod +x "$WORK/tools/mkvmerge"
printf '%s\r\n' "[Menu]" "Delete Processed File=False" "[Paths]" "System mkvmerge.exe Path=$WORK/tools/mkvmerge" \
  "[Chapters]" "Replace With New Chapter File=on" "Convert TXT to XML Chapters=on" \
  "Chapters Format=hh:mm:ss.ff" "[Most Recently Used Sources]" "MRU Sources=$WORK/videos/" \
  "[Most Recently Used Destinations]" "MRU Targets=$WORK/target/;$WORK/target2/" >"$APP_DIR/Ostrevin.ini"

APP=""
ORCA=""
finish() {
  [ -n "$APP" ] && kill "$APP" 2>/dev/null || true
  [ -n "$ORCA" ] && kill "$ORCA" 2>/dev/null || true
  sleep 3
}
trap finish EXIT

lines() { wc -l <"$LOG"; }
mark() { printf '%s\t%s\n' "$1" "$(lines)" >>"$STEPS"; }
expect() { printf '%s\t%s\n' "$1" "$2" >>"$WORK/expected"; }
# What the check saw of the program at a step: HELD or BROKEN, and what.
fact() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$WORK/facts"; }
# Waits (at most $2 seconds) until Orca has said $1 since line $3 of its log.
said_since() {
  i=0
  while [ "$i" -lt $(($2 * 5)) ]; do
    if tail -n +"$(($3 + 1))" "$LOG" | grep "SPEECH OUTPUT: " | grep -qF "$1"; then return 0; fi
    sleep 0.2
    i=$((i + 1))
  done
  return 1
}
# Waits until Orca's log has been quiet for a second (at most 20 seconds).
settle() {
  i=0
  last=$(lines)
  while [ "$i" -lt 20 ]; do
    sleep 1
    now=$(lines)
    [ "$now" = "$last" ] && return 0
    last=$now
    i=$((i + 1))
  done
}
key() { xdotool key --clearmodifiers "$@"; }
# No window manager runs here: when a message box or the recent list has
# closed, the main window takes the input focus back as a window manager
# gives it.
refocus() {
  sleep 1
  xdotool windowfocus --sync "$WINDOW" || true
}
# Whether Orca has said $1 since line $2 of its log.
has_said() { tail -n +"$(($2 + 1))" "$LOG" | grep "SPEECH OUTPUT: " | grep -qF "$1"; }
# Tab (or Shift+Tab: tab_to_back), at most 60 times, until Orca names $1;
# after each key, what Orca says of the control it reached (beside the key's
# own name) is waited for, until Orca is quiet.
tab_to() { tab_with Tab "$1"; }
tab_to_back() { tab_with shift+Tab "$1"; }
tab_with() {  # key, text
  n=0
  while [ "$n" -lt 60 ]; do
    from=$(lines)
    key "$1"
    i=0
    while [ "$i" -lt 150 ] && ! tail -n +"$((from + 1))" "$LOG" | grep "SPEECH OUTPUT: " |
      grep -qv "SPEECH OUTPUT: '\(left \)\?\(shift\|tab\) *'"; do
      sleep 0.2
      i=$((i + 1))
    done
    settle
    if has_said "$2" "$from"; then return 0; fi
    n=$((n + 1))
  done
  echo "$1 never reached \"$2\""
  return 1
}
# The process log is saved anew (a new file) at the end of every run.
log_id() { stat -c '%i %s %Y' "$APP_DIR/Ostrevin_Process.log" 2>/dev/null || echo none; }
wait_run_end() {  # the log's identity before the run
  i=0
  while [ "$i" -lt 600 ] && [ "$(log_id)" = "$1" ]; do
    sleep 0.2
    i=$((i + 1))
  done
  settle
}

# Presses a control or menu item of the program over the accessibility bus
# by its role and name, as a screen reader's command does (python3-pyatspi,
# which Orca brings); exits 1 when the bus offered no such action.
cat >"$WORK/press.py" <<'EOF'
import sys
import pyatspi
role, name = sys.argv[1], sys.argv[2]
def find(node, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.getRoleName() == role and node.name == name:
            return node
        for i in range(node.childCount):
            hit = find(node.getChildAtIndex(i), depth + 1)
            if hit is not None:
                return hit
    except Exception:
        pass
    return None
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is None or "ostrevin" not in (app.name or "").lower():
        continue
    node = find(app)
    if node is None:
        continue
    action = node.queryAction()
    names = [action.getName(k) for k in range(action.nActions)]
    print("offered:", names)
    for k, n in enumerate(names):
        if n in ("press", "Press", "click"):
            action.doAction(k)
            sys.exit(0)
    sys.exit(1)
print("not found:", role, name)
sys.exit(2)
EOF
press() { /usr/bin/python3 "$WORK/press.py" "$1" "$2" >>"$WORK/press.out" 2>&1; }

orca --debug-file="$LOG" &
ORCA=$!
i=0
until grep -q "ORCA: ATSPI registry initialized" "$LOG" 2>/dev/null; do
  [ "$i" -lt 600 ] || { echo "Orca did not start"; exit 2; }
  sleep 0.2
  i=$((i + 1))
done

mark "start"
# Accessibility on for the session's programs (as Orca asks at its start;
# said once more before the program starts, so that it starts with it on).
dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true || true
(cd "$APP_DIR" && exec ./ostrevin) &
APP=$!
WINDOW=$(timeout 120 xdotool search --sync --onlyvisible --pid "$APP" | head -1)
[ -n "$WINDOW" ] || { echo "the program's window did not show"; exit 2; }
xdotool windowfocus --sync "$WINDOW" || true
said_since "View Video File Info" 60 0 || echo "Orca did not name the first control"
settle

# Presses KEY, then waits (at most 120 seconds) until Orca speaks a line
# that matches PATTERN (a grep pattern; by default a language of the filter's
# lists: a name and its three-letter code in parentheses); notes how long
# that took, and what was said.
timed_key() {  # step, key[, pattern]
  pattern=${3:-"([a-z][a-z][a-z])"}
  mark "$1"
  from=$(lines)
  t0=$(date +%s.%N)
  key "$2"
  said=""
  until [ -n "$said" ] || [ "$(date +%s)" -gt "${t0%.*}" -a $(($(date +%s) - ${t0%.*})) -ge 120 ]; do
    sleep 0.05
    said=$(tail -n +"$((from + 1))" "$LOG" | grep -o "SPEECH OUTPUT: '[^']*$pattern[^']*'" | head -1 || true)
  done
  t1=$(date +%s.%N)
  if [ -n "$said" ]; then
    delay=$(echo "$t0 $t1" | awk '{ printf "%.2f", $2 - $1 }')
    printf '%s\t%s\t%s\n' "$1" "$delay" "$said" >>"$WORK/delays"
    if echo "$delay" | awk '{ exit !($1 <= 1.0) }'; then
      verdict=HELD
    else
      verdict=BROKEN
    fi
    what="Orca spoke the row ${delay} s after the key"
  else
    printf '%s\t%s\t%s\n' "$1" ">120" "(nothing)" >>"$WORK/delays"
    verdict=BROKEN
    what="Orca spoke no row within 120 s of the key"
  fi
  # A step for comparison is measured, not judged.
  case "$1" in *"(for comparison)"*) ;; *) fact "$verdict" "$1" "$what" ;; esac
  settle
}

filter_steps() {
  mark "Choose Audio Language(s) to Filter opened"
  expect "Choose Audio Language(s) to Filter opened" "Choose Audio Language(s) to Filter"
  press "menu item" "Choose Audio Language(s) to Filter" || echo "the menu item was not pressed over the bus"
  settle
  mark "Tab to Languages"
  tab_to "'Languages." || exit 2
  timed_key "Down in Languages" Down
  expect "Down in Languages" "Achinese (ace)"
  timed_key "Down again" Down
  expect "Down again" "Acoli (ach)"
  timed_key "End" End
  expect "End" "Zuni (zun)"
  timed_key "Home" Home
  expect "Home" "Abkhazian (abk)"
  timed_key "Page Down" Next
  timed_key "g: the first language with G" g
  expect "g: the first language with G" "Ga (gaa)"
  timed_key "Space: Ga chosen, the next one highlighted" space
  expect "Space: Ga chosen, the next one highlighted" "Gaelic (gla)"
  timed_key "Down after Space" Down
  expect "Down after Space" "Galibi Carib (car)"
  timed_key "Space: Galibi Carib chosen" space
  expect "Space: Galibi Carib chosen" "Galician (glg)"
  mark "Shift+Tab to Selected Languages"
  expect "Shift+Tab to Selected Languages" "Selected Languages  =  2"
  tab_to_back "'Selected Languages  =  2." || exit 2
  timed_key "Down in Selected Languages" Down
  expect "Down in Selected Languages" "Galibi Carib (car)"
  timed_key "Space: Galibi Carib given back" space
  expect "Space: Galibi Carib given back" "Ga (gaa)"
  mark "Delete: Ga given back"
  expect "Delete: Ga given back" "Selected Languages  =  0"
  key Delete
  settle
  mark "Esc: the filter dialog closed"
  key Escape
  refocus
  settle
  # For comparison, under the same load: the process log viewer's list of
  # 400 lines.
  i=1
  while [ "$i" -le 400 ]; do
    printf 'Line %03d of a long log\r\n' "$i"
    i=$((i + 1))
  done >"$APP_DIR/Ostrevin_Process.log"
  mark "The process log of 400 lines opened"
  press "menu item" " View the Ostrevin log" || echo "the log's menu item was not pressed over the bus"
  settle
  mark "Tab to the process log's list"
  tab_to "'Process Log." || exit 2
  timed_key "End in the process log (for comparison)" End "Line 400"
  timed_key "Home in the process log (for comparison)" Home "Line 001"
  timed_key "Down in the process log (for comparison)" Down "Line 002"
  mark "Esc: the process log closed"
  key Escape
  refocus
  settle
}

main_steps() {
mark "Tab to Run"
tab_to "Run Ostrevin" || exit 2

mark "Space on Run: a run that finishes"
expect "Space on Run: a run that finishes" "FINISHED"
before=$(log_id)
key space
wait_run_end "$before"

mark "Space on Run, Esc: a halted run"
expect "Space on Run, Esc: a halted run" "INTERRUPTED"
touch "$WORK/slow"
before=$(log_id)
from=$(lines)
key space
# Esc once the run has begun (the Halt button has the focus).
said_since "HALT push button" 120 "$from" || true
key Escape
wait_run_end "$before"
rm -f "$WORK/slow"

mark "Space on Run: a run that leaves a file unprocessed"
expect "Space on Run: a run that leaves a file unprocessed" "Process failed"
printf 'not a video\n' >"$WORK/videos/b.mkv"
before=$(log_id)
from=$(lines)
key space
# ffprobe's message about the file that is no video waits for its OK.
said_since "OK push button" 120 "$from" && key Return
refocus
wait_run_end "$before"

mark "Space on Run: a video folder without videos"
expect "Space on Run: a video folder without videos" "NO VIDEO FILES FOUND!"
mv "$WORK/videos/a.mp4" "$WORK/videos/b.mkv" "$WORK"
before=$(log_id)
key space
wait_run_end "$before"
mv "$WORK/a.mp4" "$WORK/videos/"

mark "Tab to the chapter format"
tab_to "HH:MM:SS" || exit 2
mark "Space on the chapter format"
expect "Space on the chapter format" "HH:MM:SS.hh(h)"
key space
settle

mark "Tab to the video box"
expect "Tab to the video box" "$WORK/videos/"
expect "Tab to the video box" "NO VIDEO FILES FOUND!"
tab_to "Video Files Path" || exit 2
mark "Tab to the target box"
expect "Tab to the target box" "$WORK/target/"
tab_to "Target Path" || exit 2
mark "Tab to its recent-list arrow"
expect "Tab to its recent-list arrow" "ecent"
key Tab
settle
mark "Alt+Down, Down: the recent list"
key alt+Down
settle
key Down
settle
mark "Enter: the folder picked"
expect "Enter: the folder picked" "$WORK/target2/"
key Return
refocus
settle

mark "Tab to Audio Delay Adjust"
tab_to "Audio Delay Adjust check box" || exit 2
mark "Space: the delay box ticked"
expect "Space: the delay box ticked" "checked"
key space
settle
mark "Tab into the empty delay field"
expect "Tab into the empty delay field" "Audio Delay Adjust"
key Tab
settle
mark "Tab out of the emptied field: the next box"
expect "Tab out of the emptied field: the next box" "Add Audio Files"
key Tab
settle
mark "Shift+Tab, Space, Tab: into the delay field again"
expect "Shift+Tab, Space, Tab: into the delay field again" "Audio Delay Adjust"
key shift+Tab
settle
key space
settle
key Tab
settle
mark "Shift+Tab out of the emptied field: the delay box"
expect "Shift+Tab out of the emptied field: the delay box" "Audio Delay Adjust check box"
key shift+Tab
settle
mark "Space, Tab, 250, Shift+Tab: a delay typed and left"
key space
settle
key Tab
settle
key 2 5 0
settle
key shift+Tab
settle
mark "Tab into the delay field that holds 250"
expect "Tab into the delay field that holds 250" "250"
expect "Tab into the delay field that holds 250" "Audio Delay Adjust text"
key Tab
settle

mark "Set Custom File Title opened"
expect "Set Custom File Title opened" "Set Custom File Title"
press "menu item" "Set Custom File Title" || echo "the menu item was not pressed over the bus"
settle
mark "Run pressed over the bus behind the dialog"
before=$(log_id)
from=$(lines)
# Qt's own push button may still offer its Press: what counts is that it
# takes none.
press "push button" "Run Ostrevin" || true
# A run would end and save the log within seconds: give it ten.
sleep 10
settle
if [ "$(log_id)" = "$before" ] && ! has_said "FINISHED" "$from"; then
  fact HELD "Run pressed over the bus behind the dialog" "no run: the log is as it was and nothing said FINISHED"
else
  fact BROKEN "Run pressed over the bus behind the dialog" "a run went on behind the dialog"
fi
mark "Esc: the dialog closed"
key Escape
refocus
settle
mark "Run pressed over the bus once the dialog has closed"
expect "Run pressed over the bus once the dialog has closed" "FINISHED"
before=$(log_id)
if press "push button" "Run Ostrevin"; then
  wait_run_end "$before"
  fact HELD "Run pressed over the bus once the dialog has closed" "the bus offered Press on Run Ostrevin"
else
  fact BROKEN "Run pressed over the bus once the dialog has closed" "the bus offered no Press on Run Ostrevin"
fi

}

case "$PART" in
  filters) filter_steps ;;
  *)
    main_steps
    filter_steps
    ;;
esac

mark "end"

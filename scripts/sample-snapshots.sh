#!/usr/bin/env bash
# Writes a fixed set of headless snapshots of both programs on the sample
# pack into OUTDIR: the browser, help, every sample file in each view mode,
# the GIFs, the credits, the generator's screens, and vorlan-render's output
# for every text piece. Two builds can be compared with `diff -r` on two such
# folders: a change that should not alter what people see shows no diff.
#
#   scripts/sample-snapshots.sh OUTDIR [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
build=$(cd "${2:-$root/build}" && pwd)
viewer=$build/viewer/vorlan-v
generator=$build/generator/vorlanap
render=$build/tools/vorlan-render
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# view NAME LETTER DOWNS MODEKEYS: jump to a file by its first letter (and
# DOWNS more rows), switch the mode with MODEKEYS, view it, snap the screen
# while it is shown and at its end, then go back to the browser.
view_script() {
  local name=$1 letter=$2 downs=$3 modekeys=$4
  {
    echo "wait 3"
    for k in $modekeys; do echo "key $k"; echo "wait 2"; done
    echo "key $letter"
    echo "wait 3"
    if [ "$downs" -gt 0 ]; then echo "key Down x$downs"; echo "wait 1"; fi
    echo "key Enter"
    echo "wait 30"
    echo "snap $name"
    echo "key Enter"
    echo "wait 5"
    echo "snap $name-after"
    echo "key Esc"
    echo "wait 3"
  } >"$scratch/$name.script"
  (cd "$root/sample" && "$viewer" --display=headless --seed 7 \
    --script "$scratch/$name.script" --snapshots "$out/viewer") >/dev/null
}

mkdir -p "$out/viewer" "$out/generator" "$out/render"

cat >"$scratch/browser.script" <<'EOF'
wait 5
snap browser
key Down x4
wait 1
key Space
wait 2
snap browser-tagged
key F1
wait 3
snap help
key Down x20
wait 3
snap help-scrolled
key Esc
wait 3
key F2
wait 1
type asc
key Enter
wait 3
snap browser-mask
key Esc
wait 3
EOF
(cd "$root/sample" && "$viewer" --display=headless --seed 7 \
  --script "$scratch/browser.script" --snapshots "$out/viewer") >/dev/null
mv "$out/viewer/final.txt" "$out/viewer/credits.txt"
mv "$out/viewer/final.cells" "$out/viewer/credits.cells"
mv "$out/viewer/final.png" "$out/viewer/credits.png"

for shot in "blink B 0" "colours C 0" "readme R 0" "repeat R 1" "scroller S 0" "story S 1" "sunset S 2" \
            "vorlan V 0" "wide W 0"; do
  set -- $shot
  view_script "$1-25" "$2" "$3" ""
  view_script "$1-50" "$2" "$3" "F3"
  view_script "$1-vga" "$2" "$3" "F3 F3"
  view_script "$1-scrollback" "$2" "$3" "F4"
done
rm -f "$out"/viewer/final.*

gen_run() {
  local name=$1 script=$2
  rm -rf "$scratch/gen" && mkdir -p "$scratch/gen"
  printf '%b' "$script" >"$scratch/gen/script.txt"
  (cd "$scratch/gen" && "$generator" --display=headless --script script.txt \
    --snapshots "$out/generator/$name") >/dev/null
}
quick='key n\nkey Enter\nsnap title\nwait 5\nsnap quick\ntype Pellik\nkey Enter\ntype pellik@vorlan.org\nkey Enter\nwait 1\nsnap menu\n'
gen_run run "${quick}key Down x6\nkey Enter\nwait 1\nsnap form\nkey Up x4\nkey Enter\ntype 12\nkey Enter\nsnap form-typed\nkey Esc\nwait 1\nkey Esc\n"

for f in "$root"/sample/*.ANS "$root"/sample/*.AVT "$root"/sample/*.LIT "$root"/sample/OLDPACK/*; do
  base=$(basename "$f")
  "$render" --cells "$f" >"$out/render/$base.cells"
  "$render" --rows 200 --out "$out/render/$base.png" "$f"
done
echo "snapshots in $out"

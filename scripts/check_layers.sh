#!/usr/bin/env bash
# Checks the layering of src/ on the compiler's own record of what each unit includes (the
# dependency lists Ninja keeps from the compiler's .d files), so that every header counts
# however its include was written: a folder uses only itself and the folders before it in the
# order src/README.md gives, and no folder before ui/ uses a toolkit header (wx, GTK, X11,
# xcb, WebKit). Includes never climb with "../".
#
#   scripts/check_layers.sh BUILD_DIR [NINJA]
set -euo pipefail
SRC="$(cd "$(dirname "$0")/../src" && pwd)"
BUILD_DIR="$(cd "${1:?usage: check_layers.sh BUILD_DIR [NINJA]}" && pwd)"
NINJA="${2:-ninja}"

# "Layering: ... `core` < `pagination` < ... < `app`." in src/README.md, over several lines.
order_text="$(awk '/^Layering:/ { on = 1 } on { printf "%s ", $0 } on && /`app`/ { exit }' "$SRC/README.md")"
mapfile -t LAYERS < <(grep -oE '`[a-z_]+`( < `[a-z_]+`)+' <<<"$order_text" | head -n 1 | grep -oE '[a-z_]+')
if [ "${#LAYERS[@]}" -lt 2 ] || [ "${LAYERS[-1]}" != app ]; then
  echo "src/README.md: no layering order found (a line \"Layering: ... \`core\` < ... < \`app\`\")" >&2
  exit 1
fi

status=0
for folder in "$SRC"/*/; do
  folder="$(basename "$folder")"
  if [[ ! " ${LAYERS[*]} " == *" $folder "* ]]; then
    echo "src/$folder/ has no place in the layering order of src/README.md" >&2
    status=1
  fi
done

if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*\.\./' "$SRC" "$SRC/../tests" "$SRC/../bench"; then
  echo "^ an include climbs with \"../\": name the header from src/ (\"folder/file.h\")" >&2
  status=1
fi

# Every object's dependencies, as "object<TAB>dependency" lines, paths made absolute.
deps="$(cd "$BUILD_DIR" && "$NINJA" -t deps)" || {
  echo "$NINJA -t deps failed in $BUILD_DIR: build first" >&2
  exit 1
}

awk -v src="$SRC/" -v build="$BUILD_DIR/" -v layers="${LAYERS[*]}" '
  function absolute(p) { return substr(p, 1, 1) == "/" ? p : build p }
  # Folds "a/b/../c" into "a/c" and drops "./".
  function tidy(p,   parts, n, i, out, k) {
    n = split(p, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || (parts[i] == "" && i > 1)) continue
      if (parts[i] == ".." && k > 1) { k--; continue }
      out[++k] = parts[i]
    }
    p = out[1]
    for (i = 2; i <= k; i++) p = p "/" out[i]
    return p
  }
  function folder_of(p) {
    if (index(p, src) != 1) return ""
    p = substr(p, length(src) + 1)
    return substr(p, 1, index(p, "/") - 1)
  }
  BEGIN {
    n = split(layers, order, " ")
    for (i = 1; i <= n; i++) rank[order[i]] = i
    toolkit_line = rank["ui"]
  }
  /^[^ \t].*: #deps/ { unit = ""; unit_folder = ""; next }
  /^[ \t]+/ {
    path = tidy(absolute($1))
    if (unit == "") {
      # The first dependency is the unit itself; units outside src/ (tests, generated
      # files) are not layered.
      unit = path; unit_folder = folder_of(path)
      if (unit_folder != "") checked[unit] = 1
      next
    }
    if (unit_folder == "" || !(unit_folder in rank)) next
    used = folder_of(path)
    if (used != "" && (used in rank) && rank[used] > rank[unit_folder]) {
      print unit ": uses " path ", a folder above " unit_folder "/" > "/dev/stderr"; bad = 1
    }
    if (rank[unit_folder] < toolkit_line && path ~ /\/(wx|wx-3\.[0-9]+|X11|xcb|gtk-[0-9.]+|gdk|webkit[^\/]*)\//) {
      print unit ": uses " path ", a toolkit header below the ui/ line" > "/dev/stderr"; bad = 1
    }
  }
  END {
    for (u in checked) print u > "/dev/stdout"
    exit bad
  }' <<<"$deps" >"$BUILD_DIR/layering_units.txt" || status=1

# Every source file of src/ must have been seen: a unit the build did not record is unchecked.
while IFS= read -r unit; do
  if ! grep -qxF "$unit" "$BUILD_DIR/layering_units.txt"; then
    echo "no dependency record for $unit in $BUILD_DIR: build everything first" >&2
    status=1
  fi
done < <(find "$SRC" -name '*.cpp' | sort)
exit $status

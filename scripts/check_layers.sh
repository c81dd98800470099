#!/usr/bin/env bash
# Checks the layering of src/ (see src/README.md): a folder includes only itself and the
# folders below it, and no folder below ui/ includes a wx or X11 header.
set -euo pipefail
cd "$(dirname "$0")/../src"

LAYERS=(core pagination view export pinyin shell window dialogs session ui app)
TOOLKIT_FREE=(core pagination view export pinyin shell window dialogs session)

status=0
for ((i = 0; i < ${#LAYERS[@]}; i++)); do
  folder=${LAYERS[i]}
  higher=("${LAYERS[@]:i+1}")
  [ ${#higher[@]} -eq 0 ] && continue
  pattern="^#include \"($(IFS='|'; echo "${higher[*]}"))/"
  if grep -nE "$pattern" -r "$folder"; then
    echo "^ $folder/ includes a folder above it" >&2
    status=1
  fi
done
for folder in "${TOOLKIT_FREE[@]}"; do
  if grep -nE '^#include <(wx|X11)/' -r "$folder"; then
    echo "^ $folder/ is toolkit-free: no wx or X11 header" >&2
    status=1
  fi
done
for folder in *; do
  [ -d "$folder" ] || continue
  if [[ ! " ${LAYERS[*]} " == *" $folder "* ]]; then
    echo "src/$folder/ has no place in the layering (scripts/check_layers.sh)" >&2
    status=1
  fi
done
exit $status

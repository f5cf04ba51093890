#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The layers, lowest
# first: core, toolkit, document, then snippets and dialogs side by side (neither includes the
# other), then app. Each layer's library links only the ones below it; this check catches an
# upward include even where it would still link (a header-only use).
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
declare -A allowed=(
  [core]="core"
  [toolkit]="core toolkit"
  [document]="core toolkit document"
  [snippets]="core toolkit snippets"
  [dialogs]="core toolkit dialogs"
  [app]="core toolkit document snippets dialogs app"
  [previewengine]="core document previewengine"
)
status=0
for layer in "${!allowed[@]}"; do
  [ -d "$src/$layer" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "upward include: $line"
      status=1
    fi
  done < <(grep -rHn -E '^#include "[a-z]+/' "$src/$layer" || true)
done
[ $status -eq 0 ] && echo "layers: no upward include"
exit $status

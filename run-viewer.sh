#!/usr/bin/env bash
# Sets up, builds, and starts the viewer on the sample art pack.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh --viewer
if [ -x build/viewer/vorlan-v ]; then
  cd sample && exec ../build/viewer/vorlan-v "$@"
fi
echo "run-viewer: the viewer is not built yet; the build is ready in build/"

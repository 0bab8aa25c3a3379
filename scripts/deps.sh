#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and benchmarks with.
# Runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config ccache clang
  libsdl1.2-compat-dev libsdl-mixer1.2-dev libpng-dev zlib1g-dev libbox2d-dev libgl-dev
  libgtest-dev libgmock-dev xvfb xauth libxtst-dev
  libbenchmark-dev nlohmann-json3-dev rapidjson-dev libssl-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

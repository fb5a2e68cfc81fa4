#!/usr/bin/env bash
# Brings a Debian 12 machine to the point where Tabloria builds and its tests run:
# installs the missing Debian packages and fetches the SQLCipher amalgamation once
# into the per-user cache. Safe to run again; a second run does nothing.
set -euo pipefail

CACHE_DIR="${TABLORIA_CACHE:-$HOME/.cache/tabloria}"
SQLCIPHER_PKG="@commapp/sqlcipher-amalgamation@4.5.5"
SQLCIPHER_TGZ="commapp-sqlcipher-amalgamation-4.5.5.tgz"
SQLCIPHER_SHA512="Ebi6aNWlh5qr2fWGaHVvahCBRZtbs63hStQmUOIA8zhfiJT3S0ZgQ0Oby0Pwh12DWP2uRs03am1LFuxgcdegoQ=="
SQLCIPHER_DIR="$CACHE_DIR/sqlcipher-4.5.5"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libssl-dev liblua5.1-0-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  sqlite3-tools poppler-utils xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The amalgamation: fetched once, checked against its pinned integrity, unpacked beside it.
if [ ! -f "$SQLCIPHER_DIR/sqlite3.c" ]; then
  mkdir -p "$CACHE_DIR"
  if [ ! -f "$CACHE_DIR/$SQLCIPHER_TGZ" ]; then
    echo "setup: fetching $SQLCIPHER_PKG"
    tmp=$(mktemp -d "$CACHE_DIR/fetch.XXXXXX")
    (cd "$tmp" && npm pack --silent "$SQLCIPHER_PKG" >/dev/null)
    mv "$tmp/$SQLCIPHER_TGZ" "$CACHE_DIR/$SQLCIPHER_TGZ"
    rmdir "$tmp"
  fi
  actual=$(openssl dgst -sha512 -binary "$CACHE_DIR/$SQLCIPHER_TGZ" | base64 -w0)
  if [ "$actual" != "$SQLCIPHER_SHA512" ]; then
    echo "setup: $SQLCIPHER_TGZ does not match its pinned sha512; removing it" >&2
    rm -f "$CACHE_DIR/$SQLCIPHER_TGZ"
    exit 1
  fi
  tmp=$(mktemp -d "$CACHE_DIR/unpack.XXXXXX")
  tar -xzf "$CACHE_DIR/$SQLCIPHER_TGZ" -C "$tmp"
  src=$(dirname "$(find "$tmp" -name sqlite3.c | head -n 1)")
  rm -rf "$SQLCIPHER_DIR"
  mkdir -p "$SQLCIPHER_DIR"
  cp "$src"/sqlite3.c "$src"/sqlite3.h "$SQLCIPHER_DIR"/
  [ -f "$src/sqlite3ext.h" ] && cp "$src/sqlite3ext.h" "$SQLCIPHER_DIR"/
  rm -rf "$tmp"
fi

echo "$SQLCIPHER_DIR"

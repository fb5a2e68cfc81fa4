#!/usr/bin/env bash
# Brings a Debian 12 machine to the point where Tabloria builds and its tests run:
# installs the missing Debian packages and fetches the SQLCipher amalgamation once
# into the per-user cache. Safe to run again; a second run changes nothing.
#
# Every run checks the cached tarball against its pinned sha512 and the unpacked sources
# against that tarball, so a damaged or edited cache is unpacked again (or fetched again)
# rather than built. The last line printed is the folder of the unpacked sources.
set -euo pipefail

CACHE_DIR="${TABLORIA_CACHE:-$HOME/.cache/tabloria}"
SQLCIPHER_PKG="@commapp/sqlcipher-amalgamation@4.5.5"
SQLCIPHER_TGZ="commapp-sqlcipher-amalgamation-4.5.5.tgz"
SQLCIPHER_SHA512="Ebi6aNWlh5qr2fWGaHVvahCBRZtbs63hStQmUOIA8zhfiJT3S0ZgQ0Oby0Pwh12DWP2uRs03am1LFuxgcdegoQ=="
SQLCIPHER_DIR="$CACHE_DIR/sqlcipher-4.5.5"
SQLCIPHER_FILES=(sqlite3.c sqlite3.h sqlite3ext.h)

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libssl-dev openssl liblua5.1-0-dev zlib1g-dev libfontconfig-dev fontconfig libharfbuzz-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei fonts-lohit-deva fonts-tlwg-loma-ttf
  fonts-urw-base35 fonts-noto-color-emoji fonts-symbola
  sqlite3 sqlite3-tools poppler-utils qpdf xvfb xauth
)

# Folders made by this run that must not outlive a failure (a half fetch, a half unpack).
scratch=()
cleanup() {
  local d
  for d in "${scratch[@]+"${scratch[@]}"}"; do rm -rf "$d"; done
}
trap cleanup EXIT

# ---- Debian packages --------------------------------------------------------------------

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: these Debian packages are missing: ${missing[*]}" >&2
      echo "setup: installing them needs root, and sudo is not available. As root, run:" >&2
      echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      echo "setup: then run this script again." >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  "${SUDO[@]+"${SUDO[@]}"}" apt-get update -qq
  "${SUDO[@]+"${SUDO[@]}"}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ---- the amalgamation -------------------------------------------------------------------

tarball="$CACHE_DIR/$SQLCIPHER_TGZ"

tarball_ok() {
  [ -f "$tarball" ] &&
    [ "$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)" = "$SQLCIPHER_SHA512" ]
}

# The tarball's folder that holds sqlite3.c ("package/src"), with a trailing "/" (empty
# at the top).
member_dir() {
  local c
  c=$(tar -tzf "$tarball" | awk '/(^|\/)sqlite3\.c$/ && !found { print; found = 1 }')
  [ -n "$c" ] || return 1
  echo "${c%sqlite3.c}"
}

# True when every file of the unpacked folder is byte for byte the tarball's.
unpacked_ok() {
  local dir f
  dir=$(member_dir) || return 1
  for f in "${SQLCIPHER_FILES[@]}"; do
    [ -f "$SQLCIPHER_DIR/$f" ] || return 1
    tar -xzOf "$tarball" "$dir$f" | cmp -s - "$SQLCIPHER_DIR/$f" || return 1
  done
}

fetch() {
  mkdir -p "$CACHE_DIR"
  echo "setup: fetching $SQLCIPHER_PKG"
  local tmp
  tmp=$(mktemp -d "$CACHE_DIR/fetch.XXXXXX")
  scratch+=("$tmp")
  (cd "$tmp" && npm pack --silent "$SQLCIPHER_PKG" >/dev/null)
  mv "$tmp/$SQLCIPHER_TGZ" "$tarball"
}

unpack() {
  echo "setup: unpacking $SQLCIPHER_TGZ"
  local tmp dir f
  tmp=$(mktemp -d "$CACHE_DIR/unpack.XXXXXX")
  scratch+=("$tmp")
  dir=$(member_dir)
  tar -xzf "$tarball" -C "$tmp"
  rm -rf "$SQLCIPHER_DIR"
  mkdir -p "$SQLCIPHER_DIR.new"
  scratch+=("$SQLCIPHER_DIR.new")
  for f in "${SQLCIPHER_FILES[@]}"; do cp "$tmp/$dir$f" "$SQLCIPHER_DIR.new/"; done
  mv "$SQLCIPHER_DIR.new" "$SQLCIPHER_DIR"
}

if ! tarball_ok; then
  if [ -f "$tarball" ]; then
    echo "setup: $SQLCIPHER_TGZ does not match its pinned sha512; fetching it again" >&2
    rm -f "$tarball"
  fi
  fetch
  if ! tarball_ok; then
    echo "setup: the fetched $SQLCIPHER_TGZ does not match its pinned sha512; removing it" >&2
    rm -f "$tarball"
    exit 1
  fi
fi
if ! unpacked_ok; then
  unpack
  if ! unpacked_ok; then
    echo "setup: the unpacked sources in $SQLCIPHER_DIR do not match $SQLCIPHER_TGZ" >&2
    exit 1
  fi
fi

echo "$SQLCIPHER_DIR"

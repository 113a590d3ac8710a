#!/usr/bin/env bash
# Builds the static wxMSW 3.2 libraries (base, net, core, adv) for the Windows cross build from
# Debian's wxWidgets source package (fetched by setup-windows.sh) and prints their prefix.
# The prefix, ~/.cache/kelvora/wxmsw-<hash>/, is keyed by a hash of the recipe (the configure
# line, the source version and the compiler), so every clone on the machine reuses one build,
# and a changed recipe builds beside the old one. Debian's source has the bundled image and
# compression libraries removed: Kelvora reads only BMP, which wxWidgets does itself.
set -euo pipefail
cache=${KELVORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora}
src=$(compgen -G "$cache/src/wxwidgets3.2-*/configure" | head -n1 || true)
if [ -z "$src" ]; then
  echo "wxmsw: no wxWidgets source in $cache/src; run scripts/setup-windows.sh" >&2
  exit 1
fi
src=$(dirname "$src")
host=x86_64-w64-mingw32
configure=(
  --host=$host --disable-shared --disable-tests --disable-sys-libs
  --without-libpng --without-libjpeg --without-libtiff --without-expat --without-regex
  --without-zlib --without-liblzma --without-nanosvg --without-opengl --without-libcurl
  --disable-html --disable-htmlhelp --disable-xrc --disable-aui --disable-propgrid
  --disable-ribbon --disable-richtext --disable-stc --disable-webview --disable-mediactrl
  --disable-webrequest --disable-debugreport --disable-svg
)
compiler=$($host-g++-posix --version | head -n1)
hash=$(printf '%s\n' "${configure[*]}" "$(basename "$src")" "$compiler" | sha256sum | cut -c1-16)
prefix="$cache/wxmsw-$hash"
if [ ! -e "$prefix/.done" ]; then
  # One build at a time per recipe; a second caller waits and then finds it done.
  exec 9>"$cache/wxmsw-$hash.lock"
  flock 9
  if [ ! -e "$prefix/.done" ]; then
    work="$cache/wxmsw-$hash.build"
    rm -rf "$prefix"
    echo "wxmsw: building wxMSW into $prefix (log: $work/build.log)" >&2
    (
      # A build cut short (the machine stopped) goes on where it was: the work folder is this
      # recipe's alone. Compiles go through ccache when it is there.
      if [ ! -e "$work/config.status" ]; then
        rm -rf "$work"
        mkdir -p "$work"
        cd "$work"
        ccache=$(command -v ccache || true)
        "$src/configure" "${configure[@]}" --prefix="$prefix" \
          CC="${ccache:+$ccache }$host-gcc-posix" CXX="${ccache:+$ccache }$host-g++-posix" \
          >build.log 2>&1
      fi
      cd "$work"
      # Every core of the machine, as the project's own builds use (KELVORA_JOBS sets another count).
      make -j"${KELVORA_JOBS:-$(nproc)}" >>build.log 2>&1
      make install >>build.log 2>&1
    ) || {
      echo "wxmsw: the build failed; see $work/build.log" >&2
      exit 1
    }
    rm -rf "$work"
    touch "$prefix/.done"
  fi
fi
echo "$prefix"

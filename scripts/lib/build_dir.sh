# Sourced by scripts/build and scripts/test: the build folder, $VELU_BUILD_DIR
# when set, else build/ (build-sanitize/ for a build with VELU_SANITIZE).
if [ -n "${VELU_BUILD_DIR:-}" ]; then
  build=$VELU_BUILD_DIR
elif [ -n "${VELU_SANITIZE:-}" ]; then
  build=$root/build-sanitize
else
  build=$root/build
fi

# Sourced by scripts/test and scripts/bench: a private sound server with a null
# sink for the player tests and benchmarks. Its folders live in a temporary
# directory; stop_sound_server stops it by its process id and removes them.
sound_dir=$(mktemp -d)
pulseaudio_pid=""
stop_sound_server() {
  if [ -n "$pulseaudio_pid" ]; then kill "$pulseaudio_pid" 2>/dev/null || true; wait "$pulseaudio_pid" 2>/dev/null || true; fi
  rm -rf "$sound_dir"
}
start_sound_server() {
  command -v pulseaudio >/dev/null || return 0
  mkdir -p "$sound_dir/pulse"
  HOME="$sound_dir" XDG_RUNTIME_DIR="$sound_dir" XDG_CONFIG_HOME="$sound_dir/config" \
  PULSE_RUNTIME_PATH="$sound_dir/pulse" PULSE_STATE_PATH="$sound_dir/state" \
  DBUS_SESSION_BUS_ADDRESS="disabled:" DISPLAY= \
    pulseaudio --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 --disallow-exit --log-level=error \
      --load="module-null-sink sink_name=velu_test_sink" \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$sound_dir/pulse/native" &
  pulseaudio_pid=$!
  for _ in $(seq 1 100); do
    if PULSE_SERVER="unix:$sound_dir/pulse/native" pactl info >/dev/null 2>&1; then
      export PULSE_SERVER="unix:$sound_dir/pulse/native"
      return 0
    fi
    sleep 0.1
  done
}

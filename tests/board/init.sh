#!/bin/busybox sh
# The board's first process in the QEMU system run (tools/test-device), on
# either board (kestrel.board= on the kernel's command line):
#   fbdev  vexpress-a9: it gives the device build what the device's own
#          system gives it, and takes commands on the second serial line;
#   kms    virt: it loads the virtio drivers (the display, the tablet and the
#          keyboard come through the kernel's own drivers) and takes commands
#          on the virtio console /dev/hvc0.
# It takes commands from the host one a line, and answers each with one line
# (the answer after the arrow):
#   start         start the program (/bin/kestrel as the active UI process;
#                 /bin/kestrel-kms alone, with no registry) -> "started PID"
#   touch REC     fbdev: write the 8-byte record REC (printf octal escapes)
#   remote REC    into /dev/ts or /dev/remote, then let the program finish
#                 two more passes, so it has read it and drawn what it does
#                 -> "ok"
#   passes N      wait for N passes of the program -> "ok"
#   report        the program's memory from /proc -> "report ..."
#   exit          wait for the program to end -> "exit STATUS"
#   stop          SIGTERM, then wait -> "exit STATUS"
# A pass is one sleep of the program's event loop: its voluntary context
# switches. Lines starting "kestrel-device:" on the console are for the log.
/bin/busybox --install -s /bin
export PATH=/bin

mkdir -p /.kernelproc /proc /sys /dev /var/run /tmp
mount -t proc proc /.kernelproc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs run /var/run
mount -t tmpfs tmp /tmp

say() { echo "kestrel-device: $*" > /dev/console; }

model=27
board=fbdev
for word in $(cat /.kernelproc/cmdline); do
  case $word in
    kestrel.model=*) model=${word#kestrel.model=} ;;
    kestrel.board=*) board=${word#kestrel.board=} ;;
  esac
done

# Waits up to 20 s for a condition.
wait_for() {
  local tries=0
  while ! eval "$1"; do
    tries=$((tries + 1))
    [ $tries -lt 2000 ] || return 1
    usleep 10000
  done
}

if [ "$board" = kms ]; then
  # The drivers, each after the modules it needs (/lib/modules/load, written
  # by tools/test-device).
  while read -r module; do
    insmod "/lib/modules/$module" || say "cannot load $module"
  done < /lib/modules/load
  mount -t proc proc /proc
  # Every virtio device bound to its driver: the display's card and the
  # input devices' nodes exist once their driver has probed.
  for device in /sys/bus/virtio/devices/*; do
    wait_for "[ -e $device/driver ]" || say "no driver for $device ($(cat $device/device))"
  done
  for bind in /sys/class/vtconsole/vtcon*/bind; do
    if grep -q "frame buffer" "${bind%/bind}/name"; then echo 0 > "$bind"; fi
  done
  inputs=
  for event in /sys/class/input/event*; do
    [ -e "$event" ] && inputs="$inputs ${event##*/} ($(cat "$event/device/name"))"
  done
  say "kms board: display $(ls /dev/dri 2>/dev/null | tr '\n' ' ')input$inputs"
  program=/bin/kestrel-kms
  control=/dev/hvc0
  registry=
else
  # The kernel has no /proc/corvina: a tmpfs stands in for /proc, with every
  # entry of the kernel's own /proc linked into it, and the device's model
  # number in corvina/modelid. Process entries are there for the processes
  # that exist now; this script reads the program's from /.kernelproc.
  mount -t tmpfs -o mode=0555 procstandin /proc
  for entry in /.kernelproc/*; do ln -s "$entry" "/proc/${entry##*/}"; done
  mkdir /proc/corvina
  echo "$model" > /proc/corvina/modelid

  # The display, and FIFOs in place of the touch screen's and the remote's
  # drivers, held open read-write here so that the program may open and close
  # them freely.
  ln -s fb0 /dev/fb
  mkfifo /dev/ts /dev/remote
  exec 3<>/dev/ts 4<>/dev/remote
  # The kernel's framebuffer console would draw its cursor over the picture;
  # the device's own system has none.
  for bind in /sys/class/vtconsole/vtcon*/bind; do
    if grep -q "frame buffer" "${bind%/bind}/name"; then echo 0 > "$bind"; fi
  done
  # A black screen for the program to start on (the write ends at the end of
  # the framebuffer).
  cat /dev/zero > /dev/fb0 2>/dev/null

  say "model $model, framebuffer $(cat /sys/class/graphics/fb0/virtual_size 2>/dev/null)" \
      "at $(cat /sys/class/graphics/fb0/bits_per_pixel 2>/dev/null) bits, line" \
      "$(cat /sys/class/graphics/fb0/stride 2>/dev/null) bytes"

  # The device's master UI process: it makes the registry of the active UI
  # process (one 32-bit integer, in the processor's byte order) and writes the
  # program's id into it when it starts the program, which opens it as a slave.
  registry=/var/run/uipidshm
  printf '\000\000\000\000' > $registry
  set_active() {
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))" |
      dd of=$registry bs=4 count=1 conv=notrunc 2>/dev/null
  }
  program=/bin/kestrel
  control=/dev/ttyAMA1
fi
wait_for "[ -e $control ]" || say "no $control"

pid=
passes() {
  sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/.kernelproc/$pid/status" 2>/dev/null
}
# Waits until the program has slept N more times, or has ended.
wait_passes() {
  local from now
  from=$(passes)
  while now=$(passes) && [ -n "$now" ] && [ "$now" -lt $((from + $1)) ]; do usleep 10000; done
}

exec 5<>$control
# Raw, without echo, while it is open (a virtio console's settings last only
# as long as it is open): the host reads only the answers.
stty raw -echo <&5
say "ready after $(cut -d' ' -f1 /.kernelproc/uptime) s"
while read -r command argument <&5; do
  case $command in
    start)
      $program > /dev/console 2>&1 &
      pid=$!
      [ -z "$registry" ] || set_active "$pid"
      say "started ${program##*/}, pid $pid, at $(cut -d' ' -f1 /.kernelproc/uptime) s"
      echo "started $pid" >&5 ;;
    touch | remote)
      [ -n "$registry" ] || { echo "unknown $command" >&5; continue; }
      if [ "$command" = touch ]; then printf "$argument" >&3; else printf "$argument" >&4; fi
      wait_passes 2
      echo ok >&5 ;;
    passes)
      wait_passes "$argument"
      echo ok >&5 ;;
    report)
      figures=$(grep -E '^(VmHWM|VmRSS|RssAnon|RssFile|RssShmem):' "/.kernelproc/$pid/status" | tr -s ' \t' ' ' | tr '\n' ' ')
      say "memory of ${program##*/}: $figures"
      echo "report $figures" >&5 ;;
    exit | stop)
      if [ "$command" = stop ]; then kill -TERM "$pid"; fi
      wait "$pid"
      status=$?
      say "${program##*/} ended with status $status"
      echo "exit $status" >&5 ;;
    *)
      echo "unknown $command" >&5 ;;
  esac
done
poweroff -f

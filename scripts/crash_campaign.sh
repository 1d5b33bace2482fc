#!/usr/bin/env bash
# Crash campaign: kills `kelvar record` with SIGKILL at random points of a 4-channel
# recording (main streams at 4 Mbit/s, sub streams at 256 kbit/s) and, for each kill
# point, reads from the image how many seconds of each channel's newest frames did not
# reach the disk, then runs `kelvar repair --deep` (the repair an attach runs, then a
# check of every frame) and reads the loss again from the repaired image: what a user
# plays back. Fails when any channel lost more than the bound after the repair or any
# repaired image is not clean.
#
#   KILLS=50          kill points (default 50)
#   MAX_SECONDS=10    kills fall at random in [0.5, MAX_SECONDS] s after the first frames
#   BOUND=1.0         seconds a channel may lose
#   KELVAR=path       the tool (default build/tools/kelvar/kelvar)
#   WORK=dir          scratch directory (default: a new one under /tmp, removed at the end)
set -euo pipefail
cd "$(dirname "$0")/.."

KILLS=${KILLS:-50}
MAX_SECONDS=${MAX_SECONDS:-10}
BOUND=${BOUND:-1.0}
KELVAR=$(realpath "${KELVAR:-build/tools/kelvar/kelvar}")
[ -x "$KELVAR" ] || { echo "crash_campaign: $KELVAR is not built (ninja -C build kelvar_cli)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "crash_campaign: ffmpeg is needed to make the inputs" >&2; exit 2; }
if [ -n "${WORK:-}" ]; then
    mkdir -p "$WORK"
else
    WORK=$(mktemp -d /tmp/kelvar_crash.XXXXXX)
    trap 'rm -rf "$WORK"' EXIT
fi

# Inputs: 20 s of moving test pictures, H.264 with a key frame every 2 s, looped.
MAIN=$WORK/main.h264
SUB=$WORK/sub.h264
[ -s "$MAIN" ] || ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x720:rate=25 -t 20 -c:v libx264 \
    -preset veryfast -b:v 4M -maxrate 4M -bufsize 2M -g 50 -bf 0 -f h264 "$MAIN"
[ -s "$SUB" ] || ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=352x288:rate=25 -t 20 -c:v libx264 \
    -preset veryfast -b:v 256k -maxrate 256k -bufsize 128k -g 50 -bf 0 -f h264 "$SUB"

# A formatted image with a 4 GiB section for the main streams and one for the sub streams.
TEMPLATE=$WORK/template.img
if [ ! -s "$TEMPLATE" ]; then
    truncate -s $((0x100000 + 352325632 + (5 << 30) + 4096)) "$TEMPLATE"
    "$KELVAR" format "$TEMPLATE" >/dev/null 2>&1
fi

# Seconds between the kill and each channel's newest whole frame in the image, read
# straight from the record files (heads, block indexes, block trailers, frame heads).
measure() {
    python3 - "$1" "$2" <<'PY'
import struct, sys
img, t_kill = sys.argv[1], float(sys.argv[2])
START, BLOCK, TRAILER = 0x8000000, 524288, 24
with open(img, 'rb') as f:
    f.seek(START + 120)
    data_off, sec_len, last_len, sec_num = struct.unpack('<QQQI', f.read(28))
    worst = {}
    for s in range(sec_num):
        base = START + data_off + s * sec_len
        f.seek(base)
        h = f.read(128)
        if h[:4] != b'RFFG':
            continue
        ftype = struct.unpack_from('<H', h, 12)[0]
        bi_start, data_start = h[22], h[27]
        used = struct.unpack_from('<H', h, 28)[0]
        guid = h[44:60]
        f.seek(base + bi_start * BLOCK)
        index = f.read(used * 4)
        streams = {}
        for k in range(used):
            chl = struct.unpack_from('<H', index, k * 4)[0]
            if chl == 0xFFFF:
                continue
            f.seek(base + (data_start + k) * BLOCK)
            blk = f.read(BLOCK)
            tchl, valid = struct.unpack_from('<II', blk, BLOCK - TRAILER)
            if blk[BLOCK - 16:] != guid or (tchl & 0xFFFF) != chl or valid > BLOCK - TRAILER:
                continue
            streams.setdefault(chl, bytearray()).extend(blk[:valid])
        for chl, d in streams.items():
            off, last = 0, None
            while off + 36 <= len(d):
                sec, usec = struct.unpack_from('<II', d, off + 4)
                n = 36 + struct.unpack_from('<I', d, off + 32)[0]
                if off + n > len(d):
                    break
                last = sec + usec / 1e6
                off += n
            if last is not None:
                worst[(ftype, chl)] = t_kill - last
    names = {1: 'main', 2: 'sub'}
    for chl in range(1, 5):
        for ftype in (1, 2):
            lost = worst.get((ftype, chl))
            print('%s%d=%s' % (names[ftype], chl, 'none' if lost is None else '%.3f' % lost))
PY
}

fail=0
worst_all=0
for ((i = 1; i <= KILLS; i++)); do
    IMG=$WORK/kill.img
    cp --sparse=always "$TEMPLATE" "$IMG"
    args=()
    for c in 1 2 3 4; do args+=(--channel "$c=$MAIN" --sub "$c=$SUB"); done
    "$KELVAR" record "$IMG" "${args[@]}" --loop >"$WORK/record.out" 2>"$WORK/record.err" &
    pid=$!
    # Kill points count from the moment the tool starts feeding frames.
    for ((w = 0; w < 1500; w++)); do
        grep -q 'kelvar: recording' "$WORK/record.err" 2>/dev/null && break
        sleep 0.02
    done
    wait_s=$(python3 -c "import random; print('%.2f' % random.uniform(0.5, $MAX_SECONDS))")
    sleep "$wait_s"
    t_kill=$(date +%s.%N)
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    raw=$(measure "$IMG" "$t_kill" | tr '\n' ' ')
    if "$KELVAR" repair --deep "$IMG" >"$WORK/check.out" 2>&1; then check=clean; else check=DAMAGED; fail=1; fi
    result=$(measure "$IMG" "$t_kill" | tr '\n' ' ')
    verdict=ok
    for kv in $result; do
        v=${kv#*=}
        # Nothing on the disk: everything since the first frames was lost.
        [ "$v" = none ] && v=$wait_s
        if python3 -c "import sys; sys.exit(0 if $v > $BOUND else 1)"; then verdict=OVER; fail=1; fi
        worst_all=$(python3 -c "print(max($worst_all, $v))")
    done
    printf 'kill %2d after %5.2f s: repaired %s check %s %s\n' "$i" "$wait_s" "$result" "$check" "$verdict"
    [ "$raw" = "$result" ] || printf '    before the repair: %s\n' "$raw"
    [ "$check" = clean ] || sed 's/^/    /' "$WORK/check.out" | head -5
done
echo "worst loss: ${worst_all} s (bound ${BOUND} s)"
exit $fail

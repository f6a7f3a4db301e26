# The receiver's side of the benchmark: varnol-read group over many device files beside cat of
# the same files. Reading that many files is bound by opening and reading them, so cat is the
# floor. Sourced by scripts/bench after common.sh.

# Device files in 100 folders, one record under two names now and then, as in an inventory.
varnol_bench_device_files() {
    local folder=$1 count=$2
    [ "$(find "$folder" -name '*.dev' 2>/dev/null | wc -l)" -eq "$count" ] && return 0
    rm -rf "$folder"
    python3 - "$folder" "$count" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(1)
record = None
for i in range(count):
    if record is None or rng.random() > 0.01:
        record = bytes([6, 0x47, 0x65, 1]) + bytes(rng.randrange(256) for _ in range(16)) + \
                 b"WD-WCAV%08d" % i + bytes(5) + bytes([0, 0x10, 0, 0x10, 0, 0x3F])
    where = os.path.join(folder, "%02d" % (i % 100))
    os.makedirs(where, exist_ok=True)
    mac = "-".join("%02X" % b for b in (0, 0x1A) + tuple(i.to_bytes(4, "big")))
    with open(os.path.join(where, mac + ".dev"), "w") as f:
        f.write(" ".join("%02X" % b for b in record))
PY
}

# Prints the median seconds of varnol-read group and of cat over $2 files in $1, $3 runs each.
varnol_bench_reader() {
    local folder=$1 count=$2 runs=$3 i start group=() cat=()
    varnol_bench_device_files "$folder" "$count"
    # cat gets its list of files made beforehand; varnol-read searches the folders itself.
    local list
    list=$(mktemp)
    find "$folder" -name '*.dev' -print0 >"$list"
    cat_all() { xargs -0 cat <"$list" >/dev/null; }
    cat_all  # warm the caches for both
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        cat_all
        cat+=($((($(date +%s%N) - start) / 1000000)))
        start=$(date +%s%N)
        "$VARNOL_READER" group "$folder" >/dev/null
        group+=($((($(date +%s%N) - start) / 1000000)))
    done
    rm -f "$list"
    local cat_ms group_ms
    cat_ms=$(printf '%s\n' "${cat[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    group_ms=$(printf '%s\n' "${group[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    printf '%-44s %11s ms   %s\n' "varnol-read group, $count device files" "$group_ms" \
        "at most 1.5 times cat ($(awk -v a="$group_ms" -v b="$cat_ms" 'BEGIN { printf "%.2f times", a / b }'))"
    printf '%-44s %11s ms\n' "cat of the same files, listed beforehand" "$cat_ms"
}

#!/usr/bin/env python3
"""One configure against a box that answers at once, from start to exit:
nestiq-cli next to the least the exchange takes from the shell, a pair of
socat processes (one listens on TCP 9999 for the answer, the other sends the
line to the broadcast address). Then a batch of BATCH_ROWS rows, its time per
row against the same pair. Runs in the PC namespace of a private LAN whose
box namespace holds a nestiq-box answering CONFIG_OK.

  cli_bench.py NESTIQ_CLI RUNS [TSV]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

BATCH_ROWS = 50

LINE = b"config AB12 10.77.0.50 255.255.255.0 10.77.0.2 10.77.0.2"


def listening_on_9999():
    # The listener's socket, from this namespace's own table (state 0A: LISTEN).
    with open("/proc/net/tcp") as table:
        return any(f.split()[1].endswith(":270F") and f.split()[3] == "0A" for f in table.readlines()[1:])


def cli_once(cli):
    start = time.perf_counter()
    done = subprocess.run([cli, "configure", "--licence", "AB12", "--address", "10.77.0.50",
                           "--mask", "255.255.255.0", "--gateway", "10.77.0.2", "--dns", "10.77.0.2"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("nestiq-cli did not configure the box: %d %s" % (done.returncode, done.stderr.decode()))
    return elapsed


def batch_once(cli, csv):
    start = time.perf_counter()
    done = subprocess.run([cli, "batch", csv], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("nestiq-cli did not configure every row: %d %s" % (done.returncode, done.stderr.decode()))
    return elapsed / BATCH_ROWS


def socat_once():
    start = time.perf_counter()
    listener = subprocess.Popen(["socat", "-u", "TCP-LISTEN:9999,reuseaddr", "STDOUT"], stdout=subprocess.PIPE)
    while not listening_on_9999():
        pass
    subprocess.run(["socat", "-u", "STDIN", "UDP-DATAGRAM:255.255.255.255:9999,broadcast"], input=LINE, check=True)
    answer = listener.communicate()[0]
    elapsed = time.perf_counter() - start
    if answer != b"CONFIG_OK":
        sys.exit("the socat pair got %r" % answer)
    return elapsed


def main():
    # It broadcasts: never from the machine's own network namespace.
    guard = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "netns", "in-private-netns")
    if subprocess.run([guard]).returncode != 0:
        sys.exit("cli_bench.py: run it through bench/cli/run, on a private LAN")
    cli, runs = sys.argv[1], int(sys.argv[2])
    tsv = sys.argv[3] if len(sys.argv) > 3 else None
    cli_once(cli)  # warm the page cache for both
    socat_once()
    cli_times, socat_times = [], []
    for _ in range(runs):  # interleaved, so that a slow moment hits both
        cli_times.append(cli_once(cli))
        socat_times.append(socat_once())
    c, s = statistics.median(cli_times) * 1000, statistics.median(socat_times) * 1000
    print("configure against an answering box, start to exit (median of %d):" % runs)
    print("  nestiq-cli     %.2f ms (min %.2f, max %.2f)" % (c, min(cli_times) * 1000, max(cli_times) * 1000))
    print("  socat pair     %.2f ms (min %.2f, max %.2f)" % (s, min(socat_times) * 1000, max(socat_times) * 1000))
    print("  ratio %.2f (goal <= 1.0)" % (c / s))
    with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as rows:
        for i in range(BATCH_ROWS):
            rows.write("AB%02d,10.77.0.%d,255.255.255.0,10.77.0.2,10.77.0.2\n" % (i, 50 + i))
    try:
        batch_once(cli, rows.name)
        batch_times = [batch_once(cli, rows.name) for _ in range(max(3, runs // 3))]
    finally:
        os.unlink(rows.name)
    b = statistics.median(batch_times) * 1000
    print("batch of %d rows against the same box, per row (median of %d batches):" % (BATCH_ROWS, len(batch_times)))
    print("  nestiq-cli     %.2f ms (min %.2f, max %.2f)" % (b, min(batch_times) * 1000, max(batch_times) * 1000))
    print("  ratio to one socat pair %.2f (goal <= 1.0)" % (b / s))
    if tsv:
        with open(tsv, "w") as out:
            out.write("nestiq-cli configure, start to exit\t%.2f ms\t%.2f ms (socat pair)\t%.2f\t<= 1.0x\n" % (c, s, c / s))
            out.write("nestiq-cli batch, per row\t%.2f ms\t%.2f ms (socat pair)\t%.2f\t<= 1.0x\n" % (b, s, b / s))


main()

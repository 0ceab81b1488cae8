#!/usr/bin/env python3
"""Runs a command and prints "<seconds> <peak MB>": its wall time and the peak
memory of its whole process tree. A browser is many processes that share much
of their memory, so the tree's proportional set size (PSS, each shared page
split among its users) is summed, sampled every 0.2 s; the sum of RSS would
count the shared libraries once per process.

usage: peak_memory.py TIMEOUT_SECONDS COMMAND [ARGUMENT...]
A command still running after the timeout is killed and "timeout" printed.
The command's output goes to /dev/null; its exit status is ignored.
"""
import os
import signal
import subprocess
import sys
import time


def children_of():
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            parents.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            pass  # gone meanwhile
    return parents


def tree_pss_kib(root):
    parents = children_of()
    total, waiting = 0, [root]
    while waiting:
        pid = waiting.pop()
        waiting.extend(parents.get(pid, []))
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total


def main():
    timeout = float(sys.argv[1])
    start = time.monotonic()
    process = subprocess.Popen(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    peak = 0
    while process.poll() is None:
        peak = max(peak, tree_pss_kib(process.pid))
        if time.monotonic() - start > timeout:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            print("timeout")
            return
        time.sleep(0.2)
    seconds = time.monotonic() - start
    # Helpers that outlive the browser's main process would be missed; end them.
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    print(f"{seconds:.1f} {peak / 1024:.0f}")


if __name__ == "__main__":
    main()

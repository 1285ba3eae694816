#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Starts a program the way a desktop session starts it, for the installed
game's tests.

  desktop_session.py STATUS_FILE LAUNCHER...

runs LAUNCHER (such as `gio launch FILE.desktop`), which starts a program
and returns at once. Like a desktop session's manager (systemd's user
manager is one), this process takes in what its launchers leave behind (a
child subreaper): the program stays its child, its exit status is known, and
it is never left unreaped when the machine's first process reaps nothing.
Writes "started PID" for the launcher, then "ended PID STATUS" for each
process that ends (STATUS is the exit code, or 128+N after signal N), to
STATUS_FILE, a line at a time; returns when they all have ended.
"""
import ctypes
import os
import subprocess
import sys

PR_SET_CHILD_SUBREAPER = 36


def main(args):
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit(f"desktop_session: no subreaper: {os.strerror(ctypes.get_errno())}")
    with open(args[0], "a", buffering=1) as out:
        launcher = subprocess.Popen(args[1:])
        print(f"started {launcher.pid}", file=out)
        while True:
            try:
                pid, status = os.wait()
            except ChildProcessError:
                return 0
            code = os.waitstatus_to_exitcode(status)
            print(f"ended {pid} {code if code >= 0 else 128 - code}", file=out)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

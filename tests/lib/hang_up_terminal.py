#!/usr/bin/env python3
"""Runs a command whose input is a terminal that hangs up halfway.

Usage: hang_up_terminal.py DATA WAIT_FILE WAIT_SIZE COMMAND...

The word TERMINAL in COMMAND is replaced by the path of a new terminal in raw
mode, which the command is to open and read. The terminal receives the bytes
of the file DATA; once WAIT_FILE holds WAIT_SIZE bytes (or after ten
seconds) it hangs up, so that the command's next read of it fails with an
input/output error. Exits with the command's exit status.
"""
import os
import pty
import subprocess
import sys
import time
import tty
data = open(sys.argv[1], 'rb').read()
wait_file, wait_size = sys.argv[2], int(sys.argv[3])
master, slave = pty.openpty()
tty.setraw(slave)
path = os.ttyname(slave)
command = [path if a == 'TERMINAL' else a for a in sys.argv[4:]]
child = subprocess.Popen(command)
os.write(master, data)
deadline = time.monotonic() + 10
while time.monotonic() < deadline:
    if os.path.exists(wait_file) and os.path.getsize(wait_file) >= wait_size:
        break
    time.sleep(0.02)
os.close(master)
sys.exit(child.wait(timeout=10))

"""Runs a program with standard input one end of a datagram socket pair
(SOCK_SEQPACKET) and sends it COUNT messages of SIZE bytes through the other,
pausing between them, as a program that reads datagrams meets them.

Usage: datagram_input.py SIZE COUNT PROGRAM [ARG...]
The messages are SIZE copies of "a", then of "b", and so on. Standard output
and standard error are the program's; the exit status is the program's.
"""
import socket
import subprocess
import sys
import time


def main():
    size, count = int(sys.argv[1]), int(sys.argv[2])
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    ours.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 * size)
    program = subprocess.Popen(sys.argv[3:], stdin=theirs)
    theirs.close()
    for i in range(count):
        ours.send(bytes([ord("a") + i]) * size)
        time.sleep(0.1)
    ours.close()
    return program.wait()


if __name__ == "__main__":
    sys.exit(main())

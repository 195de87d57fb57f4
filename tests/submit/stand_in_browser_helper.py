#!/usr/bin/env python3
"""Stands in for quellor-browser in the helper engine's tests: speaks its
protocol on fd 3 without any browser engine. The behaviour comes from the
environment variable QUELLOR_STAND_IN:

  echo     Ready; for each URL to load, a navigation to it, one to
           "<url>#next" and a finished load
  burst    Ready; for each URL, three navigations written at once
  unknown  Ready; for each URL, a frame of an unknown kind, then a navigation
  garbage  Ready, then a frame header announcing 2 GiB
  deaf     Ready, then never reads again
  exit     ends at once
  flood    Ready; for the first URL, navigations without end
  inspect  Ready; for each URL, a navigation to "fds" and the descriptors
           it holds, and one to "group leader" or "group member"
  linger   Ready, then starts a child that sleeps and names it in a
           navigation to "child PID"; both ignore SIGTERM
"""
import os
import signal
import socket
import struct
import subprocess
import sys
import time

mode = os.environ.get("QUELLOR_STAND_IN", "echo")
if mode == "exit":
    sys.exit(3)

channel = socket.socket(fileno=3)


def frame(kind, payload=b""):
    return kind + struct.pack(">I", len(payload)) + payload


channel.sendall(frame(b"R"))
if mode == "garbage":
    channel.sendall(b"B\x80\x00\x00\x00")
if mode in ("garbage", "deaf"):
    time.sleep(60)
    sys.exit(0)
if mode == "linger":
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    child = subprocess.Popen([sys.executable, "-c", "import signal, time\n"
                              "signal.signal(signal.SIGTERM, signal.SIG_IGN)\ntime.sleep(60)"])
    channel.sendall(frame(b"B", b"child %d" % child.pid))
    time.sleep(60)
    sys.exit(0)


def open_descriptors():
    listed = [int(name) for name in os.listdir("/proc/self/fd")]
    held = []
    for fd in sorted(listed):
        try:
            os.fstat(fd)  # the listing's own descriptor is closed by now
        except OSError:
            continue
        held.append(str(fd))
    return " ".join(held)

buffer = b""
while True:
    data = channel.recv(65536)
    if not data:
        break
    buffer += data
    while len(buffer) >= 5:
        size = struct.unpack(">I", buffer[1:5])[0]
        if len(buffer) < 5 + size:
            break
        kind, url = buffer[:1], buffer[5:5 + size]
        buffer = buffer[5 + size:]
        if kind != b"N":
            continue
        if mode == "echo":
            channel.sendall(frame(b"B", url) + frame(b"B", url + b"#next") + frame(b"D"))
        elif mode == "burst":
            channel.sendall(b"".join(frame(b"B", url + b"#%d" % i) for i in range(3)))
        elif mode == "unknown":
            channel.sendall(frame(b"Z", b"ignored") + frame(b"B", url))
        elif mode == "inspect":
            group = b"group leader" if os.getpgrp() == os.getpid() else b"group member"
            channel.sendall(frame(b"B", b"fds " + open_descriptors().encode()) + frame(b"B", group))
        elif mode == "flood":
            chunk = frame(b"B", b"u" * 60000) * 16
            while True:
                channel.sendall(chunk)

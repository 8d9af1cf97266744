#!/usr/bin/env python3
# Plays the client end of a channel pipe for the channel tests: writes chunks of bytes into the pipe
# that the designer end reads and keeps every byte that end writes back.
# Arguments: <pipe path> <capture file> <seconds to listen at the end> <chunk>...
# A chunk is a file whose bytes are written as they stand, or "sleep:<seconds>" (listening meanwhile).
import os
import select
import sys
import time

pipe, capture, linger = sys.argv[1], sys.argv[2], float(sys.argv[3])
back = os.open(pipe + "_out", os.O_RDONLY | os.O_NONBLOCK)
forth = os.open(pipe + "_in", os.O_WRONLY)
received = bytearray()


def listen(seconds):
    end = time.time() + seconds
    while time.time() < end:
        ready, _, _ = select.select([back], [], [], max(0.0, end - time.time()))
        if not ready:
            continue
        try:
            data = os.read(back, 65536)
        except BlockingIOError:
            continue
        if data:
            received.extend(data)
        else:
            time.sleep(0.01)


for chunk in sys.argv[4:]:
    if chunk.startswith("sleep:"):
        listen(float(chunk[len("sleep:"):]))
    else:
        with open(chunk, "rb") as f:
            data = f.read()
        while data:
            data = data[os.write(forth, data):]

listen(linger)

with open(capture, "wb") as f:
    f.write(received)

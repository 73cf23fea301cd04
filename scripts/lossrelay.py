#!/usr/bin/env python3
"""A loopback relay between two copies of the game that loses key datagrams.

Both copies name the relay's address as their peer (peerset --code of
127.0.0.3) and bind their own loopback address (127.0.0.1 and 127.0.0.2, one
port). The relay forwards every 16-byte datagram to the other copy, but drops
a seeded share of the key datagrams (type 30: the blocks, the copies that later
datagrams carry and the resend answers alike).

It also measures the stalls a player sees: a copy sends a new key block every
d frames while its battle runs and none while it holds a frame, so the longest
time between two new blocks of a copy (a block frame above every one it sent
before) is the longest the battle stood still there. At the end (Ctrl-C, or
--seconds) it prints per copy the blocks, the datagrams lost, the resend
requests, the longest gap and every gap above --report-ms.

    python3 scripts/lossrelay.py --loss 3 --seed 1 --port 14142
"""
import argparse
import random
import select
import signal
import socket
import struct
import sys
import time

KEY_INFO, KEY_REQUEST, QUIT, SYNC = 30, 90, 19, 29


class Side:
    def __init__(self, name):
        self.name = name
        self.blocks = 0
        self.lost = 0
        self.requests = 0
        self.newest = -1
        self.last_time = None
        self.gaps = []  # (seconds, from block, to block)

    def block(self, frame, now):
        # A new battle starts its frames again from the beginning.
        if self.newest >= 0 and frame + 600 < self.newest:
            self.newest, self.last_time = -1, None
        if frame <= self.newest:
            return
        if self.last_time is not None:
            self.gaps.append((now - self.last_time, self.newest, frame))
        self.newest, self.last_time = frame, now
        self.blocks += 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--listen", default="127.0.0.3")
    ap.add_argument("--a", default="127.0.0.1", help="the first copy's address")
    ap.add_argument("--b", default="127.0.0.2", help="the second copy's address")
    ap.add_argument("--port", type=int, default=14142)
    ap.add_argument("--loss", type=float, default=3.0, help="percent of key datagrams dropped")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--lose-quits", type=int, default=0,
                    help="also lose the first N quit datagrams (type 19), whoever sends them")
    ap.add_argument("--seconds", type=float, default=0, help="stop after this long (0: at Ctrl-C)")
    ap.add_argument("--report-ms", type=float, default=100, help="list every gap longer than this")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((args.listen, args.port))
    sides = {args.a: Side(args.a), args.b: Side(args.b)}
    other = {args.a: args.b, args.b: args.a}
    stop = [False]
    quits_to_lose = [args.lose_quits]
    signal.signal(signal.SIGINT, lambda *_: stop.__setitem__(0, True))
    signal.signal(signal.SIGTERM, lambda *_: stop.__setitem__(0, True))
    start = time.monotonic()
    print(f"relay {args.listen}:{args.port} between {args.a} and {args.b}, "
          f"losing {args.loss}% of key datagrams (seed {args.seed})", flush=True)
    while not stop[0]:
        if args.seconds and time.monotonic() - start > args.seconds:
            break
        ready, _, _ = select.select([sock], [], [], 0.2)
        if not ready:
            continue
        data, (host, port) = sock.recvfrom(64)
        now = time.monotonic()
        side = sides.get(host)
        if side is None or port != args.port or not data:
            continue
        kind = data[0]
        if kind == KEY_INFO and len(data) == 16:
            side.block(struct.unpack_from("<H", data, 14)[0], now)
            if rng.random() * 100 < args.loss:
                side.lost += 1
                continue
        elif kind == KEY_REQUEST:
            side.requests += 1
        elif kind == QUIT and quits_to_lose[0] > 0:
            quits_to_lose[0] -= 1
            print(f"lost a quit from {host}", flush=True)
            continue
        sock.sendto(data, (other[host], args.port))

    for side in sides.values():
        gaps = sorted(side.gaps, reverse=True)
        longest = f"{gaps[0][0] * 1000:.0f} ms (blocks {gaps[0][1]} -> {gaps[0][2]})" if gaps else "-"
        print(f"{side.name}: {side.blocks} new blocks, {side.lost} key datagrams lost, "
              f"{side.requests} resend requests, longest gap {longest}")
        for gap, a, b in gaps:
            if gap * 1000 <= args.report_ms:
                break
            print(f"  gap {gap * 1000:.0f} ms after block {a}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

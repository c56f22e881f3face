#!/usr/bin/env python3
"""The Linux side of the end-to-end tests under Wine.

  peers.py pty LINK OUT       a pseudo-terminal whose slave LINK points at; its bytes go to OUT and the
                              slave's line settings to OUT.line once the first byte came
  peers.py listen PORTFILE OUT  a listener on 127.0.0.1 (a free port, written to PORTFILE); the bytes of one
                              connection go to OUT
  peers.py png XWD X Y W H OUT   the rectangle of an Xvfb screen (its -fbdir file) as a PNG
  peers.py ink XWD X Y W H      exits 0 when the rectangle holds a dark pixel (text drawn there), else 1
  peers.py rows PNG              how many rows of a grey or palette PNG (as kqprinter writes its receipts)
                                 hold a dark dot, and its height

The peers run until killed, or stop after 60 s, and flush OUT after each read, so the runner reads it at
any time.
"""
import os
import select
import socket
import struct
import sys
import termios
import time
import tty
import zlib

LIFETIME = 60.0


def relay(read, out_path, after_first=None):
    deadline = time.monotonic() + LIFETIME
    with open(out_path, "ab", buffering=0) as out:
        first = True
        while time.monotonic() < deadline:
            chunk = read(deadline - time.monotonic())
            if chunk is None:
                continue
            if not chunk:
                return
            out.write(chunk)
            if first and after_first:
                after_first()
            first = False


def serve_pty(link, out_path):
    master, slave = os.openpty()
    tty.setraw(slave)
    # The slave stays open here too: a master whose slave nobody holds reads EIO between the program's runs.
    tmp = link + ".new"
    os.symlink(os.ttyname(slave), tmp)
    os.replace(tmp, link)

    def read(remaining):
        ready, _, _ = select.select([master], [], [], max(0.0, min(remaining, 1.0)))
        return os.read(master, 4096) if ready else None

    def note_line():
        attributes = termios.tcgetattr(slave)
        speeds = {getattr(termios, name): name[1:] for name in dir(termios) if name[:1] == "B" and name[1:].isdigit()}
        flags = []
        flags.append("ixon" if attributes[0] & termios.IXON else "-ixon")
        flags.append("crtscts" if attributes[2] & termios.CRTSCTS else "-crtscts")
        flags.append("cs8" if attributes[2] & termios.CSIZE == termios.CS8 else "-cs8")
        flags.append("parenb" if attributes[2] & termios.PARENB else "-parenb")
        flags.append("cstopb" if attributes[2] & termios.CSTOPB else "-cstopb")
        with open(out_path + ".line", "w") as line:
            line.write(f"{speeds.get(attributes[5], attributes[5])} {' '.join(flags)}\n")

    relay(read, out_path, note_line)


def listen(port_file, out_path):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(LIFETIME)
    tmp = port_file + ".new"
    with open(tmp, "w") as file:
        file.write(f"{server.getsockname()[1]}\n")
    os.replace(tmp, port_file)
    connection, _ = server.accept()

    def read(remaining):
        connection.settimeout(max(0.01, min(remaining, 1.0)))
        try:
            return connection.recv(4096)
        except socket.timeout:
            return None

    relay(read, out_path)


def screen_rows(xwd_path, x, y, width, height):
    """The rectangle's rows as bytes of R, G, B."""
    with open(xwd_path, "rb") as file:
        data = file.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, pixmap_depth = fields[0], fields[3]
    screen_width, screen_height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    colormap_entries = fields[19]
    if bits_per_pixel != 32 or pixmap_depth != 24:
        sys.exit(f"{xwd_path}: {bits_per_pixel} bits a pixel, depth {pixmap_depth}: run Xvfb with 24 bits")
    pixels = header_size + 12 * colormap_entries
    x, y = max(0, x), max(0, y)
    width, height = min(width, screen_width - x), min(height, screen_height - y)
    rows = []
    for row in range(y, y + height):
        start = pixels + row * bytes_per_line + 4 * x
        line = data[start:start + 4 * width]
        rgb = bytearray()
        for i in range(0, len(line), 4):
            b, g, r = (line[i], line[i + 1], line[i + 2]) if byte_order == 0 else (line[i + 3], line[i + 2], line[i + 1])
            rgb += bytes((r, g, b))
        rows.append(bytes(rgb))
    return width, height, rows


def has_ink(xwd_path, x, y, width, height):
    _, _, rows = screen_rows(xwd_path, x, y, width, height)
    return any(value < 96 for row in rows for value in row)


def png(xwd_path, x, y, width, height, out_path):
    width, height, rows = screen_rows(xwd_path, x, y, width, height)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(out_path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows), 9)))
        out.write(chunk(b"IEND", b""))


def inked_rows(png_path):
    with open(png_path, "rb") as file:
        data = file.read()
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks[kind] = chunks.get(kind, b"") + data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if interlace or depth > 8 or colour not in (0, 3):
        sys.exit(f"{png_path}: not a non-interlaced grey or palette picture of up to 8 bits a dot")
    palette = chunks.get(b"PLTE", b"")
    stride = (width * depth + 7) // 8  # the filters' unit is then one byte
    raw = zlib.decompress(chunks[b"IDAT"])
    previous, dark_rows = bytearray(stride), 0
    for row in range(height):
        kind, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            left, up, corner = (line[i - 1] if i else 0), previous[i], (previous[i - 1] if i else 0)
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + nearest[2]) & 255
        previous = line
        for x in range(width):
            bit = x * depth
            value = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
            if colour == 3:
                grey = sum(palette[3 * value:3 * value + 3]) // 3
            else:
                grey = value * 255 // ((1 << depth) - 1)
            if grey < 128:
                dark_rows += 1
                break
    print(dark_rows, height)


def main():
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "pty":
        serve_pty(*arguments)
    elif command == "listen":
        listen(*arguments)
    elif command == "ink":
        sys.exit(0 if has_ink(arguments[0], *map(int, arguments[1:5])) else 1)
    elif command == "png":
        png(arguments[0], *map(int, arguments[1:5]), arguments[5])
    elif command == "rows":
        inked_rows(*arguments)
    else:
        sys.exit(f"unknown command {command}")


main()

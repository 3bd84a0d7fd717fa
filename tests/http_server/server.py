#!/usr/bin/env python3
"""HTTP test server for the stub's downloads (Python 3 standard library only).

Serves the files of a folder, and generated pattern files, on 127.0.0.1 at a
free port, with Content-Length and Last-Modified, and breaks responses on
request. See README.md in this folder.
"""

import argparse
import calendar
import email.utils
import os
import posixpath
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# Last-Modified of every generated pattern file.
PATTERN_MTIME = calendar.timegm((2024, 3, 15, 13, 45, 58, 0, 0, 0))

FAULTS = ("close", "wrong-length", "slow", "error-page", "no-length", "not-found", "no-head",
          "newlines", "endless", "trickle", "ignore-range", "cut", "cut-ignore-range",
          "trickle-headers")

ERROR_PAGE = (
    b"<HTML><HEAD><TITLE>404 Not Found</TITLE></HEAD>\r\n"
    b"<BODY><H1>Not Found</H1>The requested file was not found on this server.</BODY></HTML>\r\n"
)


def pattern_bytes(size):
    """Byte i is (i * 31 + (i >> 8) * 7 + (i >> 16) * 13 + 11) mod 256: chunks
    out of order or lost show up, as the sequence repeats only every 16 MiB."""
    blocks = []
    for start in range(0, size, PATTERN_BLOCK):
        # Block k is the first block with every byte raised by 13 * k.
        shift = (13 * (start // PATTERN_BLOCK)) & 0xFF
        blocks.append(PATTERN_FIRST_BLOCK.translate(PATTERN_SHIFTS[shift]))
    body = b"".join(blocks)
    return body[:size] if len(body) > size else body


# The pattern in blocks of 64 KiB: byte i of block k is byte i of the first
# block plus 13 * k, so large files are made fast by translating that block.
PATTERN_BLOCK = 65536
PATTERN_FIRST_BLOCK = bytes(((i * 31 + (i >> 8) * 7 + 11) & 0xFF) for i in range(PATTERN_BLOCK))
PATTERN_SHIFTS = [bytes(((b + s) & 0xFF) for b in range(256)) for s in range(256)]


class SizedNothing:
    """Stands for a body that is never sent (HEAD): it has a length only."""

    def __init__(self, size):
        self.size = size

    def __len__(self):
        return self.size


class CountingWriter:
    """The response stream, counting the bytes the socket accepted."""

    def __init__(self, inner):
        self.inner = inner
        self.count = 0

    def write(self, data):
        written = self.inner.write(data)
        self.count += len(data)
        return written

    def flush(self):
        self.inner.flush()

    @property
    def closed(self):
        return self.inner.closed

    def close(self):
        self.inner.close()


# With --byte-log, bodies go out in pieces of this size through a send buffer
# of the same size, so the count is close to what the client took off the
# connection (a client that stops reading leaves at most about two pieces).
COUNTED_PIECE = 65536


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "PdTestServer/1"

    def setup(self):
        if self.server.counted_pieces:
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, COUNTED_PIECE)
        super().setup()
        if self.server.byte_log:
            self.wfile = CountingWriter(self.wfile)

    def handle_one_request(self):
        if not self.server.byte_log:
            super().handle_one_request()
            return
        self.command = None
        self.status = 0
        self.wfile.count = 0
        started = time.time()
        try:
            super().handle_one_request()
        finally:
            if self.command is not None:
                self.log_bytes(started)

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def log_bytes(self, started):
        """One line per request: start and end (ms since the epoch), method,
        path, user agent, the bytes sent (headers and body), the Range header
        ("-" when none) and the status; blanks inside fields become "_"."""
        def field(name):
            value = self.headers.get(name) if self.headers else None
            return (value or "-").replace(" ", "_")
        line = "%d %d %s %s %s %d %s %d\n" % (
            int(started * 1000), int(time.time() * 1000), self.command, self.path,
            field("User-Agent"), self.wfile.count, field("Range"), self.status)
        with self.server.byte_log_lock:
            with open(self.server.byte_log, "a") as f:
                f.write(line)

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("server: " + (fmt % args) + "\n")

    def do_HEAD(self):
        self.respond(send_body=False)

    def do_GET(self):
        self.respond(send_body=True)

    # --- choosing what to serve -------------------------------------------

    def parse_request_path(self):
        """The path without fault prefix, the fault and the query options."""
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        path = urllib.parse.unquote(url.path)
        fault = query.get("fault", "")
        parts = [p for p in path.split("/") if p]
        if len(parts) >= 2 and parts[0] == "fault":
            fault = parts[1]
            parts = parts[2:]
        return parts, fault, query

    def find_body(self, parts, send_body=True):
        """(body, mtime) of the addressed file, or None. Without send_body (a
        HEAD request) a pattern file is not made, only its length is known:
        any size can be announced, beyond what memory would hold."""
        if len(parts) >= 2 and parts[0] == "pattern" and parts[1].isdigit():
            size = int(parts[1])
            return (pattern_bytes(size) if send_body else SizedNothing(size)), PATTERN_MTIME
        relative = posixpath.normpath("/".join(parts)) if parts else ""
        if not relative or relative.startswith("..") or relative.startswith("/"):
            return None
        full = os.path.join(self.server.root, *relative.split("/"))
        if not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read(), os.path.getmtime(full)

    # --- answering ----------------------------------------------------------

    def request_number(self, parts, fault):
        """How often this file was asked for with this fault (options aside),
        this request included: a mode can cut the first request and serve the
        next."""
        key = fault + "|" + "/".join(parts)
        with self.server.counts_lock:
            self.server.counts[key] = self.server.counts.get(key, 0) + 1
            return self.server.counts[key]

    def respond(self, send_body):
        parts, fault, query = self.parse_request_path()
        if fault in ("newlines", "endless", "trickle") and send_body:
            self.send_endless(fault, query)
            return
        if fault == "trickle-headers":
            self.send_endless_headers(query)
            return
        if fault and fault not in FAULTS:
            self.send_plain(400, b"unknown fault\r\n", send_body)
            return
        if fault == "no-head":
            if not send_body:
                self.send_plain(405, b"", False)
                return
            fault = ""
        found = None if fault == "not-found" else self.find_body(parts, send_body)
        if found is None:
            self.send_plain(404, b"not found\r\n", send_body)
            return
        body, mtime = found
        if fault == "error-page":
            self.send_plain(200, ERROR_PAGE, send_body, content_type="text/html")
            return

        number = self.request_number(parts, fault) if send_body else 0
        etag = '"%x-%x"' % (len(body), int(mtime))
        last_modified = email.utils.formatdate(mtime, usegmt=True)
        status, first = 200, 0
        ignores_range = fault in ("ignore-range", "cut-ignore-range")
        asked = None if ignores_range else self.headers.get("Range")
        if asked is not None:
            status, first = self.range_answer(asked, len(body), etag, last_modified)
            if status == 416:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % len(body))
                self.send_header("Content-Length", "0")
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True
                return
        body_view = memoryview(body)[first:] if send_body else SizedNothing(len(body) - first)
        announced = len(body_view)
        if fault == "wrong-length":
            announced = max(0, len(body) + int(query.get("delta", "1000")))
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Last-Modified", last_modified)
        self.send_header("ETag", etag)
        self.send_header("Accept-Ranges", "bytes")
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, len(body) - 1, len(body)))
        if fault != "no-length":
            self.send_header("Content-Length", str(announced))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        if not send_body:
            return
        if fault in ("cut", "cut-ignore-range"):
            # The first `runs` requests (default 1) of this path end after
            # `at` bytes of the whole file; later ones are served whole.
            if number <= int(query.get("runs", "1")):
                at = int(query.get("at", str(len(body) // 2)))
                fault, query = "close", dict(query, at=str(max(0, at - first)))
            else:
                fault = ""
        try:
            self.send_body(body_view, fault, query)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client stopped reading

    def range_answer(self, asked, size, etag, last_modified):
        """(status, first byte) for a Range header: 206 from the first byte
        when the range is "bytes=N-" with N inside the file and If-Range (if
        any) names this file, 200 from zero when If-Range names another, 416
        when N lies at or past the end."""
        validator = self.headers.get("If-Range")
        if validator is not None and validator not in (etag, last_modified):
            return 200, 0
        if not asked.startswith("bytes=") or not asked.endswith("-"):
            return 200, 0
        digits = asked[len("bytes="):-1]
        if not digits.isdigit():
            return 200, 0
        first = int(digits)
        if first >= size:
            return 416, 0
        return (206, first) if first > 0 else (200, 0)

    def send_endless(self, fault, query):
        """A body without Content-Length that never ends: line feeds, pattern
        bytes, or one byte every `delay` ms (a trickle)."""
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        piece = b"\n" * 65536 if fault == "newlines" else pattern_bytes(65536)
        delay = int(query.get("delay", "500")) / 1000.0
        try:
            while True:
                if fault == "trickle":
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(delay)
                else:
                    self.wfile.write(piece)
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass  # the client stopped reading

    def send_endless_headers(self, query):
        """The status line, then a header line that never ends: one byte
        every `delay` ms (GET and HEAD alike)."""
        self.status = 200
        self.close_connection = True
        delay = int(query.get("delay", "200")) / 1000.0
        try:
            self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Trickle: ")
            self.wfile.flush()
            while True:
                time.sleep(delay)
                self.wfile.write(b"x")
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass  # the client stopped reading

    def send_plain(self, status, body, send_body, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        if send_body:
            self.wfile.write(body)

    def send_body(self, body, fault, query):
        if fault == "close":
            cut = int(query.get("at", str(len(body) // 2)))
            self.wfile.write(body[:cut])
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if fault == "slow":
            step = max(1, int(query.get("step", "512")))
            delay = int(query.get("delay", "100")) / 1000.0
            for start in range(0, len(body), step):
                self.wfile.write(body[start:start + step])
                self.wfile.flush()
                time.sleep(delay)
            return
        if self.server.counted_pieces:
            for start in range(0, len(body), COUNTED_PIECE):
                self.wfile.write(body[start:start + COUNTED_PIECE])
            return
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=".", help="folder whose files are served")
    parser.add_argument("--port-file", help="file that receives the port number")
    parser.add_argument("--port", type=int, default=0, help="port (default: a free one)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("--byte-log", help="file that receives a line per request with the "
                        "bytes sent (for benchmarks)")
    parser.add_argument("--request-log", help="the same lines as --byte-log, bodies sent as "
                        "usual (for tests)")
    args = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.root = os.path.abspath(args.root)
    server.verbose = args.verbose
    log = args.byte_log or args.request_log
    server.byte_log = os.path.abspath(log) if log else None
    server.counted_pieces = bool(args.byte_log)
    server.byte_log_lock = threading.Lock()
    server.counts = {}
    server.counts_lock = threading.Lock()
    port = server.server_address[1]
    if args.port_file:
        temporary = args.port_file + ".tmp"
        with open(temporary, "w") as f:
            f.write("%d\n" % port)
        os.replace(temporary, args.port_file)
    print("PORT %d" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()

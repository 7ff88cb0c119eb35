#!/usr/bin/env python3
"""Serves the built page folder on one address (127.0.0.1 unless told otherwise).

Usage: serve.py FOLDER [--host ADDR] [--port N]   (port 0: any free one)
Prints "serving http://ADDR:PORT/" once it listens. A file's .gz beside it (scripts/web writes
them) is sent instead, gzip-encoded, to a browser that takes gzip, as a web server would.
"""
import argparse
import functools
import http.server
import os
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".json": "application/json",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        packed = path + ".gz"
        if ("gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(path) and
                os.path.isfile(packed) and os.path.getmtime(packed) >= os.path.getmtime(path)):
            f = open(packed, "rb")
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        # A rebuilt page is seen at once: nothing is cached across builds.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass


def main():
    p = argparse.ArgumentParser()
    p.add_argument("folder")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8030)
    a = p.parse_args()
    handler = functools.partial(PageHandler, directory=a.folder)
    server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    host, port = server.server_address[:2]
    print(f"serving http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

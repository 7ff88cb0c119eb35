#!/usr/bin/env python3
"""Serves the built page folder on one address (127.0.0.1 unless told otherwise).

Usage: serve.py FOLDER [--host ADDR] [--port N]   (port 0: any free one)
Prints "serving http://ADDR:PORT/" once it listens.
"""
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".json": "application/json",
    }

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

#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 only, with the types a browser needs for WebAssembly.

    serve.py FOLDER PORT
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # Streaming compilation of .wasm needs its own type; the rest as the standard map has them.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".json": "application/json",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # A rebuilt page is never mixed with a cached one.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py FOLDER PORT")
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

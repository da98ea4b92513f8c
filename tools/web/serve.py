#!/usr/bin/env python3
"""Serves the browser build on this machine only, as a static host would (gzip where the browser
takes it, the right types for the module and the manifest):
  python3 tools/web/serve.py [DIR] [--port N]
DIR defaults to build/web; the port to 8080 (PORT in the environment, or --port, sets another).
"""
import argparse
import functools
import gzip
import http.server
import os
import pathlib
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".html": "text/html; charset=utf-8", ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    packed = {}  # path -> (mtime, gzip bytes)

    def end_headers(self):
        # A new build is picked up at the next load; the service worker keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = pathlib.Path(self.translate_path(self.path))
        if path.is_dir():
            path = path / "index.html"
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not path.is_file() or path.suffix == ".png":
            return super().send_head()
        stat = path.stat()
        cached = self.packed.get(path)
        if not cached or cached[0] != stat.st_mtime_ns:
            cached = (stat.st_mtime_ns, gzip.compress(path.read_bytes(), 6))
            self.packed[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.extensions_map.get(path.suffix, "application/octet-stream"))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        from io import BytesIO
        return BytesIO(body)

    def log_message(self, format, *args):
        if os.environ.get("FIZZ_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir", nargs="?", default="build/web")
    parser.add_argument("--port", type=int, default=int(os.environ.get("PORT", "8080")))
    args = parser.parse_args()
    folder = pathlib.Path(args.dir)
    if not (folder / "index.html").is_file():
        sys.exit(f"serve: {folder} has no index.html: run make web first")
    handler = functools.partial(Handler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"Fizz is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

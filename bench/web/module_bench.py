#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Navigation -> module ready in headless Chromium: the core's module and the
empty module of the same toolchain, each round in a fresh browser profile
(cold: no cache, no compiled code kept), the two interleaved.

  module_bench.py CORE_DIR EMPTY_DIR ROUNDS
CORE_DIR holds bunsu_core.mjs and .wasm, EMPTY_DIR empty_module.mjs and .wasm.
"""
import http.server
import json
import os
import pathlib
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

HERE = pathlib.Path(__file__).resolve().parent
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]


def serve(files, results):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            source = files.get(path)
            if source is None:
                self.send_error(404)
                return
            body = source.read_bytes()
            kind = {"html": "text/html", "mjs": "text/javascript", "wasm": "application/wasm"}[source.suffix[1:]]
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            self.send_response(204)
            self.end_headers()
            results.put(json.loads(body))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def one_round(port, name, results):
    profile = tempfile.mkdtemp(prefix="module-bench-")
    flags = CHROMIUM_FLAGS + [f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    browser = subprocess.Popen(["chromium", *flags, f"http://127.0.0.1:{port}/page.html?module={name}"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        got = results.get(timeout=60)
    finally:
        browser.terminate()
        try:
            browser.wait(timeout=10)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
        shutil.rmtree(profile, ignore_errors=True)
    if got["name"] != name or not got["answered"]:
        raise SystemExit(f"module_bench: {name} did not answer: {got}")
    return got["ms"]


def main():
    core_dir, empty_dir, rounds = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), int(sys.argv[3])
    files = {
        "/page.html": HERE / "page.html",
        "/core/module.mjs": core_dir / "bunsu_core.mjs",
        "/core/bunsu_core.wasm": core_dir / "bunsu_core.wasm",
        "/empty/module.mjs": empty_dir / "empty_module.mjs",
        "/empty/empty_module.wasm": empty_dir / "empty_module.wasm",
    }
    results = queue.Queue()
    server = serve(files, results)
    port = server.server_address[1]
    one_round(port, "empty", results)  # the first start of the browser's own files is left out
    times = {"core": [], "empty": []}
    for i in range(rounds):
        for name in (("core", "empty") if i % 2 == 0 else ("empty", "core")):
            times[name].append(one_round(port, name, results))
    server.shutdown()
    print(f"navigation -> module ready, headless Chromium, cold, {rounds} rounds interleaved (ms)")
    print(f"{'module':<8}{'median':>8}{'min':>8}{'max':>8}{'q1':>8}{'q3':>8}")
    for name, t in times.items():
        q = statistics.quantiles(t, n=4)
        print(f"{name:<8}{statistics.median(t):8.1f}{min(t):8.1f}{max(t):8.1f}{q[0]:8.1f}{q[2]:8.1f}")
    ratio = statistics.median(times["core"]) / statistics.median(times["empty"])
    print(f"core / empty (medians): {ratio:.2f}")
    print("each round: " + json.dumps({k: [round(x, 1) for x in v] for k, v in times.items()}))


if __name__ == "__main__":
    main()

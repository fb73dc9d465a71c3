#!/usr/bin/python3
"""Opens the browser build in headless Chromium as a phone would (412x915 CSS pixels, touch),
prints the page's console as it comes, and saves screenshots at the times asked for.

  web_check.py URL --shots 3,8,15 --out build/web-shots [--tap X,Y@SECONDS] [--key KEY@SECONDS]
                   [--eval EXPRESSION@SECONDS] [--reload-at S]

Exits non-zero when the page throws, the game aborts, or no first frame is drawn."""
import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket  # python3-websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Page:
    def __init__(self, ws):
        self.ws, self.next_id, self.events = ws, 0, []

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self.events.append(msg)

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            self.ws.settimeout(max(0.05, end - time.time()))
            try:
                self.events.append(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(None)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("url")
    ap.add_argument("--shots", default="5,15", help="seconds after loading at which to take screenshots")
    ap.add_argument("--out", default="build/web-shots")
    ap.add_argument("--tap", action="append", default=[], help="X,Y@SECONDS: a touch tap in CSS pixels")
    ap.add_argument("--key", action="append", default=[], help="KEY@SECONDS: a key press (e.g. Enter)")
    ap.add_argument("--eval", action="append", default=[], help="EXPRESSION@SECONDS: print the value of JavaScript")
    ap.add_argument("--reload-at", type=float, help="reload the page at this second (the saved data must stay)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    port = free_port()
    profile = tempfile.mkdtemp(prefix="grinhouse-chromium-")
    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", f"--user-data-dir={profile}", f"--remote-debugging-port={port}",
         "--remote-debugging-address=127.0.0.1", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--autoplay-policy=document-user-activation-required", "--window-size=412,915", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failed = []
    try:
        for _ in range(100):
            try:
                targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json", timeout=1))
                page_target = next(t for t in targets if t["type"] == "page")
                break
            except Exception:
                time.sleep(0.1)
        else:
            sys.exit("chromium did not start")
        page = Page(websocket.create_connection(page_target["webSocketDebuggerUrl"], suppress_origin=True))
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=412, height=915, deviceScaleFactor=2.625, mobile=True)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        start = time.time()
        page.call("Page.navigate", url=args.url)

        taps = []
        for t in args.tap:
            xy, at = t.split("@")
            x, y = (float(v) for v in xy.split(","))
            taps.append((float(at), x, y))
        moments = sorted([(float(s), "shot", None) for s in args.shots.split(",") if s] +
                         [(at, "tap", (x, y)) for at, x, y in taps] +
                         [(float(k.rsplit("@", 1)[1]), "key", k.rsplit("@", 1)[0]) for k in args.key] +
                         [(float(e.rsplit("@", 1)[1]), "eval", e.rsplit("@", 1)[0]) for e in args.eval] +
                         ([(args.reload_at, "reload", None)] if args.reload_at else []))
        seen = 0
        first_frame = False

        def drain():
            nonlocal seen, first_frame
            for ev in page.events[seen:]:
                m, p = ev.get("method"), ev.get("params", {})
                if m == "Runtime.consoleAPICalled":
                    text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
                    print(f"[{time.time() - start:6.1f}s console.{p.get('type')}] {text}", flush=True)
                    if "First frame" in text:
                        first_frame = True
                    if "The game stopped" in text or "Aborted" in text:
                        failed.append(text)
                elif m == "Runtime.exceptionThrown":
                    d = p.get("exceptionDetails", {})
                    text = d.get("exception", {}).get("description") or d.get("text")
                    print(f"[{time.time() - start:6.1f}s exception] {text}", flush=True)
                    if "unwind" not in str(text):
                        failed.append(text)
            seen = len(page.events)

        for at, kind, data in moments:
            page.pump(max(0.0, at - (time.time() - start)))
            drain()
            if kind == "shot":
                png = base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"])
                name = os.path.join(args.out, f"shot-{at:05.1f}s.png")
                with open(name, "wb") as f:
                    f.write(png)
                print(f"[{time.time() - start:6.1f}s] screenshot {name}", flush=True)
            elif kind == "tap":
                x, y = data
                for phase in ("touchStart", "touchEnd"):
                    points = [{"x": x, "y": y}] if phase == "touchStart" else []
                    page.call("Input.dispatchTouchEvent", type=phase, touchPoints=points)
                print(f"[{time.time() - start:6.1f}s] tap at {x:.0f},{y:.0f}", flush=True)
            elif kind == "key":
                for phase in ("keyDown", "keyUp"):
                    page.call("Input.dispatchKeyEvent", type=phase, key=data, code=data)
                print(f"[{time.time() - start:6.1f}s] key {data}", flush=True)
            elif kind == "eval":
                value = page.call("Runtime.evaluate", expression=data, returnByValue=True)["result"]
                print(f"[{time.time() - start:6.1f}s] {data} = {value.get('value', value.get('description'))}", flush=True)
            elif kind == "reload":
                first_frame = False
                page.call("Page.reload")
                print(f"[{time.time() - start:6.1f}s] reload", flush=True)
        page.pump(0.5)
        drain()
        if not first_frame:
            failed.append("no first frame")
    finally:
        browser.terminate()
        browser.wait()
        shutil.rmtree(profile, ignore_errors=True)
    if failed:
        print("FAILED: " + "; ".join(failed), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

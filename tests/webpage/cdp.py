"""A small DevTools-protocol client for headless Chromium over --remote-debugging-pipe.

The browser reads commands from our fd 3 and writes answers and events to fd 4, each a JSON
text ended by a NUL byte; no sockets and no packages beyond Python's own.
"""
import base64
import json
import os
import select
import shutil
import subprocess
import tempfile
import time


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, width, height, scale, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="skyrescue-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        # The child's fds 3 and 4 are the pipe ends.
        os.set_inheritable(to_browser_r, True)
        os.set_inheritable(from_browser_w, True)
        args = [
            find_chromium(), "--headless=new", "--remote-debugging-pipe", "--no-sandbox",
            "--no-first-run", "--no-default-browser-check", "--disable-gpu-sandbox",
            "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows", "--mute-audio",
            f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
            *extra_args, "about:blank",
        ]

        def fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen(args, preexec_fn=fds,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self._unawaited = set()
        self.events = []
        self.console = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime"):
            self.page(f"{domain}.enable")
        self.set_viewport(width, height, scale)

    def _send(self, message):
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")

    def _read(self, timeout):
        end = time.time() + timeout
        while b"\0" not in self._buffer:
            if time.time() > end:
                raise TimeoutError("no answer from the browser")
            ready, _, _ = select.select([self._from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self._buffer += chunk
        text, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(text)

    def post(self, method, params=None):
        """Sends a page command without waiting for its answer (dropped when it comes)."""
        self._next_id += 1
        self._unawaited.add(self._next_id)
        self._send({"id": self._next_id, "method": method, "params": params or {},
                    "sessionId": self.session})

    def call(self, method, params=None, session=None, timeout=60):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self._send(message)
        while True:
            answer = self._read(timeout)
            if answer.get("id") in self._unawaited:
                self._unawaited.discard(answer["id"])
                if "error" in answer:
                    raise RuntimeError(f"an unawaited command: {answer['error']}")
                continue
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            if answer.get("method") == "Runtime.consoleAPICalled":
                args = answer["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", "")) for a in args))
            else:
                self.events.append(answer)

    def page(self, method, params=None, timeout=60):
        return self.call(method, params, session=self.session, timeout=timeout)

    def set_viewport(self, width, height, scale):
        self.page("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True})
        self.page("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def open_tab(self, url):
        """Another tab of this browser at `url`, loaded: its session, for evaluate()."""
        # In the background: the page under test stays the visible one.
        target = self.call("Target.createTarget", {"url": url, "background": True})["targetId"]
        session = self.call("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        self.call("Runtime.enable", session=session)
        end = time.time() + 30
        while self.evaluate("document.readyState", session) != "complete":
            if time.time() > end:
                raise TimeoutError(f"{url} does not load")
            time.sleep(0.05)
        return session

    def evaluate(self, expression, session=None):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                      session=session or self.session)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def navigate(self, url):
        self.page("Page.navigate", {"url": url})

    def reload(self):
        self.page("Page.reload", {"ignoreCache": True})

    def touch(self, x, y, finger=0, hold=0.05):
        point = [{"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.page("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        time.sleep(hold)
        self.page("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, x, y, finger=0):
        """A quick touch, sent as a finger does it: the page takes its time to see it (one
        picture under a software renderer) while the caller looks on."""
        point = [{"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.post("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.post("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", {"format": "png"}, timeout=120)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

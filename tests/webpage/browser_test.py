#!/usr/bin/env python3
"""The browser page played like a phone: headless Chromium at 390x844 with touch emulation.

Usage: browser_test.py PAGE_DIR [--replay FILE] [--out DIR]

Serves PAGE_DIR on 127.0.0.1, loads the page, touches PLAY, touches falling people until one
is caught, takes a screenshot of the play, reloads the moment a credit shows and checks the
coin balance, checks the layout at 360x800 and 412x915, a first start in a Japanese browser,
and plays a replay recorded by the desktop game (--replay). Every touch goes through the DevTools protocol's touch events; the page's status function only reports.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "webpage", "serve.py")


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}", flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


def status(browser, stored=False):
    return browser.evaluate("window.skyrescueStatus ? skyrescueStatus(%s) : {started: false}"
                            % ("true" if stored else "false"))


def wait_for(browser, what, timeout, every=0.1, stored=False):
    end = time.time() + timeout
    last = {}
    while time.time() < end:
        try:
            last = status(browser, stored)
        except RuntimeError:
            last = {}
        if what(last):
            return last
        time.sleep(every)
    return None


def button(s, name):
    for b in s.get("buttons", []):
        if b["name"] == name:
            return b
    return None


def play_a_level_start(browser, checks, viewport):
    """From a fresh load to a caught person; returns the last status or None."""
    started = time.time()
    s = wait_for(browser, lambda s: s.get("landingMs", -1) >= 0 and button(s, "PlayButton"), 120)
    if not checks.check("the landing screen shows PLAY", s is not None,
                        f"{time.time() - started:.1f} s" if s else "no PLAY button in 120 s"):
        return None
    print(f"     load to landing screen: {s['landingMs']:.0f} ms after navigation", flush=True)
    w, h, ratio = viewport
    draw = s.get("drawable", {})
    checks.check(f"the drawable follows the viewport and the pixel ratio ({w}x{h} at {ratio})",
                 draw.get("width") == w * ratio and draw.get("height") == h * ratio,
                 f"drawable {draw}")
    scr = s["screen"]
    checks.check("a tall phone's whole screen is the game area (no bars)",
                 scr["width"] == draw.get("width") and scr["height"] == draw.get("height"),
                 f"game area {scr}")
    checks.check("audio waits for the first touch", s["audio"] == "waiting", s["audio"])
    time.sleep(0.5)  # as long as a player takes to find the button
    play = button(status(browser), "PlayButton")
    browser.touch(play["x"], play["y"], hold=0.1)
    s = wait_for(browser, lambda s: s.get("playing"), 30)
    s = s and (wait_for(browser, lambda s: s.get("audio") == "running", 5) or status(browser))
    if not checks.check("a touch on PLAY starts level 1", s is not None and s.get("level") == 1,
                        f"level {s.get('level')}, phase {s.get('phase')}/{s.get('phases')}"
                        if s else "not playing after 30 s"):
        return None
    checks.check("audio runs after the first touch", s["audio"] == "running", s["audio"])
    return s


def catch_people(browser, checks, shot, credit_over=None):
    """Touches falling people until the level ends, or until the balance shows more than
    `credit_over` coins: the lowest first, leading their fall, each again a little later
    while it still needs webs (a web can miss or snap)."""
    end = time.time() + 120
    seen_at, sent = {}, {}
    finger, last_frame = 0, -100
    shot_taken = False
    caught = 0
    s = status(browser)
    while time.time() < end:
        s = status(browser)
        if s.get("decided") or (credit_over is not None and s.get("coins", 0) > credit_over):
            break
        now = time.time()
        ratio = s.get("devicePixelRatio", 1)
        width, height = s["drawable"]["width"] / ratio, s["drawable"]["height"] / ratio
        best = None
        for o in s.get("objects", []):
            if o["saved"] and o["webs"] >= 2:
                caught += 1
            before = seen_at.get(o["name"])
            seen_at[o["name"]] = (now, o["x"], o["y"])
            needs = (o["weight"] - 10 * o["webs"] + 9) // 10
            recent = now - sent.get(o["name"], -10) < 0.25
            if o["saved"] or needs <= 0 or recent or not (0.13 * height < o["y"] < 0.92 * height):
                continue
            if best is None or o["y"] > best[0]["y"]:
                vx = vy = 0.0
                if before and now - before[0] > 0.01:
                    vx = (o["x"] - before[1]) / (now - before[0])
                    vy = (o["y"] - before[2]) / (now - before[0])
                best = (o, vx, vy)
        # Touches a few logic frames apart, so that each is its own press in the game.
        if best and s["frame"] - last_frame >= 4:
            last_frame = s["frame"]
            o, vx, vy = best
            # The web crosses the screen from the top: aim where the person will be.
            flight = 0.15 + 0.5 * o["y"] / height
            x = min(0.97 * width, max(0.03 * width, o["x"] + vx * flight))
            y = min(0.92 * height, o["y"] + vy * flight)
            browser.tap(x, y, finger=finger % 5)
            finger += 1
            sent[o["name"]] = now
        if shot and not shot_taken and any(o["webs"] >= 1 for o in s.get("objects", [])):
            browser.screenshot(shot)
            shot_taken = True
        time.sleep(0.02)
    if not checks:
        return s
    checks.check("touches on falling people catch them", caught > 0 and s.get("webs", 0) >= 2,
                 f"webs {s.get('webs')}, phase {s.get('phase')}/{s.get('phases')}, "
                 f"level decided {s.get('decided')}")
    if not shot_taken:
        browser.screenshot(shot)
    checks.check("a screenshot of the play", os.path.getsize(shot) > 10000, shot)
    return s


def claim_reward(browser, before):
    """Goes through a won level's panels without the videos, as a player may, up to the
    reward. Returns the first status that shows the balance above `before`, or the lost
    level's, or the last one."""
    end = time.time() + 60
    shown_since = {}
    while time.time() < end:
        s = status(browser)
        if s.get("coins", 0) > before or button(s, "RetryButton"):
            return s
        for name in ("NoThanks", "ContinueButton"):
            b = button(s, name)
            if not b:
                shown_since.pop(name, None)
                continue
            # Half a second to read the panel, and again if a touch did not take.
            since = shown_since.setdefault(name, time.time())
            if time.time() - since > 0.5:
                browser.tap(b["x"], b["y"])
                shown_since[name] = time.time() + 1.0
            break
        time.sleep(0.01)
    return status(browser)


def retry(browser):
    """A lost level: RETRY (or PLAY again from the landing screen). False when neither shows."""
    if not wait_for(browser, lambda s: button(s, "RetryButton"), 10):
        return False
    b = button(status(browser), "RetryButton")
    browser.touch(b["x"], b["y"], hold=0.1)
    s = wait_for(browser, lambda s: (s.get("playing") and not s.get("decided")) or
                 (button(s, "PlayButton") and not button(s, "RetryButton")), 30)
    if s and button(s, "PlayButton"):
        time.sleep(0.5)
        play = button(status(browser), "PlayButton")
        browser.touch(play["x"], play["y"], hold=0.1)
        wait_for(browser, lambda s: s.get("playing") and not s.get("decided"), 30)
    return True


# From another tab of the page's origin: a write transaction on the page's save store that
# stays open (one read after another) until released, so that the page's own writes wait, as
# on a slow or busy disk.
HOLD_SAVE_STORE = """(function() {
  window.srRelease = false;
  window.srHolding = false;
  var open = indexedDB.open('/save');
  open.onsuccess = function() {
    var db = open.result;
    var tx = db.transaction(['FILE_DATA'], 'readwrite');
    var store = tx.objectStore('FILE_DATA');
    window.srHolding = true;
    (function spin() { if (!window.srRelease) store.get('/save').onsuccess = spin; })();
    tx.oncomplete = function() { window.srHolding = false; db.close(); };
  };
  return true;
})()"""


def hold_save_store(browser, url):
    """Another tab holds the save store; returns its session (release_save_store ends it)."""
    tab = browser.open_tab(url + "no-such-page")  # any page of the origin
    browser.evaluate(HOLD_SAVE_STORE, tab)
    end = time.time() + 10
    while not browser.evaluate("window.srHolding", tab) and time.time() < end:
        time.sleep(0.05)
    return tab


def release_save_store(browser, tab):
    browser.evaluate("window.srRelease = true", tab)


def reload_after_credit(browser, checks, s, before, out, holder):
    """Reloads in the same poll that shows a credit, while another tab keeps the save store
    busy (the page's write cannot have finished); then once more after the save is written."""
    seen = s.get("coins", 0)
    if not checks.check("the counter shows a coin credited in level 1", seen > before,
                        f"{before} -> {seen}"):
        release_save_store(browser, holder)
        return
    pending = s.get("savePending")
    browser.reload()
    time.sleep(1.0)  # the new page waits for the store meanwhile
    release_save_store(browser, holder)
    s = wait_for(browser, lambda s: s.get("started") and s.get("frame", 0) > 2, 120, stored=True)
    got = s.get("storedCoins") if s else None
    restored = s.get("journalRestored", 0) if s else 0
    checks.check("a reload right after a credit, the save not yet written, keeps every coin "
                 "the player has seen", got is not None and got >= seen and restored > 0,
                 f"seen {seen}, stored after the reload {got}; the save was "
                 f"{'pending' if pending else 'written'} at the reload; {restored} files came "
                 "from the page's journal")
    s = wait_for(browser, lambda s: button(s, "PlayButton") and not s.get("savePending"), 60)
    if s:
        browser.screenshot(os.path.join(out, "web_landing_after_reload.png"))
    # The journal was written back to IndexedDB and dropped: a later reload needs neither.
    browser.reload()
    s = wait_for(browser, lambda s: s.get("started") and s.get("frame", 0) > 2, 120, stored=True)
    checks.check("the next reload finds the coins in IndexedDB, the journal gone",
                 s is not None and s.get("storedCoins", -1) >= seen and
                 s.get("journalRestored") == 0,
                 f"stored {s and s.get('storedCoins')}, from the journal "
                 f"{s and s.get('journalRestored')}")


def check_language(url, checks, lang, code, shot):
    """A first start in a browser set to `lang`: the game takes `code` and every text on the
    landing screen draws (kana and Han from the packed fonts)."""
    browser = cdp.Browser(390, 844, 2, extra_args=(f"--accept-lang={lang}",))
    try:
        browser.navigate(url)
        s = wait_for(browser, lambda s: s.get("landingMs", -1) >= 0 and button(s, "PlayButton"),
                     120)
        time.sleep(0.5)  # the landing screen's texts settle
        s = status(browser) if s else {}
        texts = s.get("texts", {})
        checks.check(f"a first start in a '{lang}' browser speaks '{code}', every text drawn",
                     s.get("language") == code and texts.get("cjk", 0) > 0 and
                     not texts.get("unreadable"),
                     f"language {s.get('language')}, texts {texts}")
        browser.screenshot(shot)
    finally:
        browser.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("page")
    p.add_argument("--replay")
    p.add_argument("--out", default=None)
    a = p.parse_args()
    out = a.out or os.path.join(a.page, "..", "browser-test")
    os.makedirs(out, exist_ok=True)
    checks = Checks()
    if not cdp.find_chromium():
        print("FAIL no chromium (scripts/install-deps installs it)")
        print("0 passed, 1 failed")
        return 1

    server = subprocess.Popen([sys.executable, SERVE, a.page, "--port", "0"],
                              stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().split()[-1]
    browser = None
    try:
        browser = cdp.Browser(390, 844, 3)
        browser.navigate(url)
        s = play_a_level_start(browser, checks, (390, 844, 3))
        if s:
            before = s.get("coins", 0)
            s = catch_people(browser, checks, os.path.join(out, "web_play_390x844.png"), before)
            # A credit: coins in the level, or the won level's reward. Not every try wins: a
            # player retries a lost level (four tries).
            holder = None
            for attempt in range(4):
                if s.get("coins", 0) <= before:
                    if not holder and not button(s, "RetryButton"):
                        holder = hold_save_store(browser, url)
                    s = claim_reward(browser, before)
                if s.get("coins", 0) > before or attempt == 3 or not retry(browser):
                    break
                print(f"     level 1 lost; retrying ({attempt + 1})", flush=True)
                s = catch_people(browser, None, None, before)
            if not holder:
                holder = hold_save_store(browser, url)
            reload_after_credit(browser, checks, s, before, out, holder)
        # Other tall phones: the game area follows the viewport and fills it.
        for w, h, ratio in ((360, 800, 2), (412, 915, 2.625)):
            browser.set_viewport(w, h, ratio)
            dw, dh = round(w * ratio), round(h * ratio)
            s = wait_for(browser, lambda s: s.get("drawable", {}).get("width") == dw, 20)
            checks.check(f"at {w}x{h} (pixel ratio {ratio}) the game area fills the screen",
                         s is not None and s["drawable"]["height"] == dh and
                         s["screen"] == {"width": dw, "height": dh},
                         f"{s and s['drawable']} {s and s['screen']}")
            if s:
                time.sleep(0.5)
                browser.screenshot(os.path.join(out, f"web_landing_{w}x{h}.png"))
        browser.close()
        browser = None
        check_language(url, checks, "ja", "ja", os.path.join(out, "web_landing_ja.png"))

        if a.replay:
            shutil.copy(a.replay, os.path.join(a.page, "replay-under-test.json"))
            # The recording's screen: 540x960 game pixels.
            browser = cdp.Browser(540, 960, 1)
            browser.navigate(url + "?replay=replay-under-test.json")
            started = time.time()
            s = wait_for(browser, lambda s: s.get("replay", {}).get("done"), 600, every=0.5)
            r = (s or {}).get("replay", {})
            if checks.check("a replay from the desktop game plays to its end in the page",
                            s is not None, f"{time.time() - started:.0f} s"):
                print(f"     recorded {r['recorded']}", flush=True)
                print(f"     reached  {r['reached']}", flush=True)
                checks.check("the replay ends in the recorded state", r["matches"],
                             "same end state" if r["matches"] else "they part")
                browser.screenshot(os.path.join(out, "web_replay_end.png"))
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait()
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Starts the title menu probe under Xvfb in a real window, clicks the title menu's options
button with xdotool, moves the language one step with the options screen's next button and
leaves the screen, which saves the options; a second start of the probe must read the new
language back. Screenshots of each step go to SHOT_DIR/title_options_*.png.
Usage: title_options_test.py PROBE ASSET_DIR WORKDIR SHOT_DIR. Exit status 0 when it held."""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
import window_test  # noqa: E402  (its Xvfb and window helpers)

# Window points of the buttons (the movies are laid out for the 1024 x 600 window).
OPTIONS_BUTTON = (512, 340)     # title menu options_btn 352..672 x 314..366
LANGUAGE_NEXT = (710, 416)      # options lang_next_btn 680..740 x 390..442
OPTIONS_BACK = (880, 566)       # options back_btn 780..980 x 540..592


class TitleOptionsRun:
    """One start of the probe with its log."""

    def __init__(self, probe, workdir, env, prefix, name):
        self.log_path = os.path.join(workdir, name + ".log")
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([probe, prefix], cwd=workdir, env=env, stdin=subprocess.PIPE,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.env = env
        self.prefix = prefix

    def text(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def wait(self, pattern, seconds=window_test.PATIENCE):
        """The match of pattern in the log, or None when it did not come in time."""
        found = []

        def seen():
            match = re.search(pattern, self.text())
            if match:
                found.append(match)
            return bool(match) or self.proc.poll() is not None

        window_test.wait_for(seen, seconds)
        return found[0] if found else None

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def shot(self, name):
        """Asks for a screenshot of the next frame; its bytes, or None when none was written."""
        self.send("shot " + name)
        if not self.wait(r"\[probe\] shot %s written" % re.escape(name)):
            return None
        with open(self.prefix + name + ".png", "rb") as picture:
            return picture.read()

    def click(self, window, point):
        subprocess.run(["xdotool", "mousemove", "--window", window, str(point[0]), str(point[1])], env=self.env)
        time.sleep(0.3)
        subprocess.run(["xdotool", "click", "1"], env=self.env)

    def finish(self):
        """Asks the probe to end; its exit status."""
        if self.proc.poll() is None:
            try:
                self.send("quit")
            except BrokenPipeError:
                pass
        try:
            return self.proc.wait(timeout=window_test.PATIENCE)
        finally:
            self.kill()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def fail(run, message):
    print(message)
    print(run.text()[-4000:])
    return 1


def find_window(env):
    out = subprocess.run(["xdotool", "search", "--sync", "--name", "Kestrel Vow"], env=env,
                         capture_output=True, text=True, timeout=window_test.PATIENCE)
    words = out.stdout.split()
    return words[0] if words else None


def first_start(probe, workdir, env, prefix):
    """Title, options, one language step, back; the language saved, or an error text."""
    run = TitleOptionsRun(probe, workdir, env, prefix, "first")
    try:
        loaded = run.wait(r"\[probe\] loaded language (\d+)")
        if not loaded:
            return None, fail(run, "the probe did not start its menus")
        before = int(loaded.group(1))
        if not run.wait(r"\[probe\] title shown"):
            return None, fail(run, "the title menu was not shown")
        window = find_window(env)
        if not window:
            return None, fail(run, "no window")
        title = run.shot("title")
        if not title:
            return None, fail(run, "no title screenshot")
        # The window may still be on its way to the screen: click until the options open.
        opened = lambda: re.search(r"\[probe\] options open", run.text())
        end = time.time() + window_test.PATIENCE
        while time.time() < end and not opened() and run.proc.poll() is None:
            run.click(window, OPTIONS_BUTTON)
            window_test.wait_for(opened, 2)
        if not opened():
            return None, fail(run, "the options button did not open the options")
        if not re.search(r'fscommand "4" "0"', run.text()):
            return None, fail(run, "the title menu did not send the options command")
        if not run.wait(r"\[probe\] options screen drawn"):
            return None, fail(run, "the options screen is not drawn")
        shown = run.shot("options")
        if not shown or shown == title:
            return None, fail(run, "the window does not show the options screen")

        after = (before + 1) % 9
        run.click(window, LANGUAGE_NEXT)
        if not run.wait(r'fscommand "9" "%d"' % after):
            return None, fail(run, "the language button did not send language %d" % after)
        if not run.shot("language"):
            return None, fail(run, "no language screenshot")

        run.click(window, OPTIONS_BACK)
        saved = run.wait(r"\[probe\] options saved language (\d+) status (\d+)")
        if not saved or saved.group(1) != str(after) or saved.group(2) != "1":
            return None, fail(run, "leaving the options did not save language %d" % after)
        if not run.wait(r"\[probe\] options closed language %d" % after):
            return None, fail(run, "the options screen did not close")
        if not run.wait(r"\[probe\] options screen hidden"):
            return None, fail(run, "the options screen is still drawn after leaving it")
        back = run.shot("back")
        if not back or back == shown:
            return None, fail(run, "the window still shows the options screen")
        status = run.finish()
        if status != 0:
            return None, fail(run, "the probe ended with status %s" % status)
        return after, 0
    finally:
        run.kill()


def second_start(probe, workdir, env, prefix, expected):
    run = TitleOptionsRun(probe, workdir, env, prefix, "second")
    try:
        loaded = run.wait(r"\[probe\] loaded language (\d+)")
        if not loaded or int(loaded.group(1)) != expected:
            return fail(run, "the second start did not read language %d back" % expected)
        if not run.wait(r"\[probe\] title shown"):
            return fail(run, "the title menu was not shown again")
        if not run.shot("reloaded"):
            return fail(run, "no screenshot of the second start")
        status = run.finish()
        if status != 0:
            return fail(run, "the second probe ended with status %s" % status)
        return 0
    finally:
        run.kill()


def main():
    probe, asset_dir, workdir, shot_dir = sys.argv[1:5]
    # A fresh folder: no options file from an earlier run.
    workdir = os.path.join(workdir, str(os.getpid()))
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(os.path.join(workdir, "app", "native"))
    os.symlink(os.path.abspath(asset_dir), os.path.join(workdir, "app", "native", "data"))
    os.makedirs(shot_dir, exist_ok=True)
    prefix = os.path.join(os.path.abspath(shot_dir), "title_options_")

    xvfb, display = window_test.start_xvfb()
    try:
        if not display:
            print("Xvfb did not start")
            return 1
        # SDL's D-Bus connection keeps one block to the end, which the leak check would report.
        env = dict(os.environ, DISPLAY=display, ASAN_OPTIONS="detect_leaks=0", MESA_SHADER_CACHE_DISABLE="true")
        env.pop("WAYLAND_DISPLAY", None)
        saved, status = first_start(probe, workdir, env, prefix)
        if status != 0:
            return status
        options = os.path.join(workdir, "data", "KV_Option.sav")
        if not os.path.isfile(options) or os.path.getsize(options) != 40:
            print("no 40-byte options file at", options)
            return 1
        status = second_start(probe, workdir, env, prefix, saved)
        if status == 0:
            shutil.rmtree(workdir, ignore_errors=True)
        return status
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())

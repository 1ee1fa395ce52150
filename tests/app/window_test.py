#!/usr/bin/python3
"""Starts the game under Xvfb, checks its 1024x600 window, clicks into it with xdotool and
closes it. Usage: window_test.py GAME WORKDIR. Exit status 0 when all held."""

import os
import re
import subprocess
import sys
import time


def wait_for(predicate, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.1)
    return False


def main():
    game, workdir = sys.argv[1], sys.argv[2]
    os.makedirs(workdir, exist_ok=True)
    display = ":%d" % (90 + os.getpid() % 500)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    log_path = os.path.join(workdir, "game.log")
    try:
        time.sleep(1.0)
        with open(log_path, "wb") as log:
            proc = subprocess.Popen([game], cwd=workdir, env=env, stdout=log, stderr=subprocess.STDOUT)
        out = subprocess.run(["xdotool", "search", "--sync", "--name", "Kestrel Vow"], env=env,
                             capture_output=True, text=True, timeout=20)
        window = out.stdout.split()[0]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], env=env,
                                  capture_output=True, text=True).stdout
        if "1024x600" not in geometry:
            print("window geometry:", geometry)
            return 1
        subprocess.run(["xdotool", "mousemove", "--window", window, "200", "100", "click", "1"], env=env)
        text = lambda: open(log_path, errors="replace").read()
        if not wait_for(lambda: re.search(r"touch reached the application: kind 0 at 200, 100, id 0", text()), 10):
            print(text())
            return 1
        subprocess.run(["xdotool", "windowclose", window], env=env)
        status = proc.wait(timeout=20)
        if status != 0:
            print(text())
            print("status", status)
        return status
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())

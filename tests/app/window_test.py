#!/usr/bin/python3
"""Starts the game under Xvfb, checks its 1024x600 window, clicks into it with xdotool and
closes it. Usage: window_test.py GAME WORKDIR. Exit status 0 when all held."""

import ctypes
import ctypes.util
import os
import re
import select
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


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def close_window(display, window):
    """Asks the window to close as a window manager does (WM_DELETE_WINDOW)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = window
    event.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


# How long a step may take before the test calls it hung; a loaded machine may be slow.
PATIENCE = 60


def start_xvfb():
    """Starts Xvfb on a display number of its own choice (free of other test processes) and
    waits until it accepts clients. The process and the display name; no name when it failed."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # Xvfb writes the number once it is ready for clients.
    number = b""
    end = time.time() + PATIENCE
    while not number.endswith(b"\n") and time.time() < end:
        ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.time()))
        if not ready:
            break
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    number = number.strip()
    return xvfb, (":" + number.decode()) if number.isdigit() else None


def click(env, window, x, y):
    """Moves the pointer to (x, y) of the window and clicks there."""
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)], env=env)
    time.sleep(0.3)
    subprocess.run(["xdotool", "click", "1"], env=env)


def run_game(game, workdir, steps, tail=None):
    """Starts Xvfb and the game in workdir, its output in workdir/game.log, and hands steps the
    environment, the game's window and a reader of the log; a non-zero answer of steps fails the
    run. Then closes the window as a window manager does and waits for the game to end: its exit
    status (the log, its last tail characters when given, printed on a failure)."""
    xvfb, display = start_xvfb()
    log_path = os.path.join(workdir, "game.log")
    proc = None
    try:
        if not display:
            print("Xvfb did not start")
            return 1
        # SDL's D-Bus connection keeps one block to the end, which the leak check would report.
        env = dict(os.environ, DISPLAY=display, ASAN_OPTIONS="detect_leaks=0")
        env.pop("WAYLAND_DISPLAY", None)
        with open(log_path, "wb") as log:
            proc = subprocess.Popen([game, "--verbose"], cwd=workdir, env=env, stdout=log, stderr=subprocess.STDOUT)
        out = subprocess.run(["xdotool", "search", "--sync", "--name", "Kestrel Vow"], env=env,
                             capture_output=True, text=True, timeout=PATIENCE)
        window = out.stdout.split()[0]
        text = lambda: open(log_path, errors="replace").read()
        failed = steps(env, window, text)
        if failed:
            return failed
        close_window(display, int(window))
        status = proc.wait(timeout=PATIENCE)
        if status != 0:
            print(text() if tail is None else text()[-tail:])
            print("status", status)
        return status
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        xvfb.terminate()
        xvfb.wait()


def main():
    game, workdir = sys.argv[1], sys.argv[2]
    os.makedirs(workdir, exist_ok=True)

    def steps(env, window, text):
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], env=env,
                                  capture_output=True, text=True).stdout
        if "1024x600" not in geometry:
            print("window geometry:", geometry)
            return 1
        reached = lambda: re.search(r"touch reached the application: kind 0 at 200, 100, id 0", text())
        # The window may still be on its way to the screen: click again until one lands.
        end = time.time() + PATIENCE
        while time.time() < end:
            click(env, window, 200, 100)
            if wait_for(reached, 2):
                break
        if not reached():
            print(text())
            return 1
        return 0

    return run_game(game, workdir, steps)


if __name__ == "__main__":
    sys.exit(main())

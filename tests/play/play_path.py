#!/usr/bin/python3
"""Plays the demo's path through the game process on an Xvfb display, driven by xdotool.

title -> new game -> walk to the NPC and talk -> save at the save stone -> walk into the battle
area -> win the battle with commands at a person's pace -> result -> in-game menu and its load
page -> quit; then a second start that continues the save, loses a battle by doing nothing and
continues from the game-over popup. It checks what the player sees (probes of the kept frames:
the title's labels, the popups' questions, the field with the leader) and what the files hold
(the save slot's place and play time, the leader standing there after each continue). Each step waits for the game's log lines of what it reaches ("State: NAME (n) ...",
"Screen: NAME shown ...") and keeps a screenshot of the game's own frame (SIGUSR1 with
--shots) in <out>/shots/; the game's logs are <out>/game1.log and <out>/game2.log. The walks
steer the stick by the field character's place ("Trace: ..." lines of --trace).

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while the demo's level
is missing from the asset folder (1 under CI=true): then every step that needs no level still
runs, and the table of steps says which passed and which failed.
"""

import argparse
import math
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

# Under CI (CI=true) the machine is set up with all the path needs: a missing piece fails.
IN_CI = os.environ.get("CI") in ("true", "1")
SKIP = 1 if IN_CI else 77
WIDTH, HEIGHT = 1024, 600

# Screen points of the 1024x600 movies (content/menus/*.txt): button centres.
TITLE_NEW_GAME = (512, 216)
TITLE_CONTINUE = (512, 278)
# Where the splash is tapped: a point the title menu leaves empty, so that a tap the game takes
# late (a busy machine draws few frames) presses none of its buttons (Continue stands in the
# middle once a game is saved).
SPLASH_TAP = (820, 300)
STICK_CENTRE = (151, 465)
STICK_REACH = 70
# Closer than this to where it goes, the walk steps rather than holds the stick.
WALK_NEAR = 350
# Places in the demo level (content/levels/demo_field.py), world x and y.
NPC_AT = (240, 320)
NPC_NAME = "bram"
CLEARING_AT = (0, 1800)
FIELD_TALK = (940, 500)
FIELD_PAUSE = (976, 48)
DIALOG_NEXT = (512, 500)
# The battle HUD is laid out at 480x320 and drawn over the whole 1024x600 screen.
BATTLE_ATTACK = (83, 465)
TUTORIAL_OK = (512, 524)
RESULT_CLOSE = (512, 550)
MENU_LOAD = (875, 330)
SAVE_BACK = (512, 550)
SAVE_SLOT0 = (512, 162)
SAVE_SLOT = 1
POPUP_YES = (372, 390)
SAVE_PAD_AT = (-300, 200)
SAVE_PAD_NAME = "save1"
# The level's clear colour (level loading): a frame of it alone shows no field.
CLEAR_COLOUR = (150, 90, 50)
# Text regions of the title (labels of new game, options, help) and of the field HUD's popup
# (the question above its buttons), x0, y0, x1, y1.
TITLE_LABELS = {"new game": (402, 200, 622, 232), "options": (402, 324, 622, 356), "help": (402, 448, 622, 480)}
POPUP_TEXT = (262, 180, 762, 225)
# The save slot header: version, level name, place (3 x i32), direction (2 x f32), play time (ms).
HEADER_VERSION, HEADER_LEVEL, HEADER_PLACE, HEADER_TIME = 0, 8, 40, 236


def on_battle_hud(x, y):
    """Whether a screen point falls on the battle HUD's buttons and panels (a tap there would
    press them: the command panel and the party panel along the bottom, the pause and AI
    buttons at the top right)."""
    return y >= 430 or (x >= 680 and y <= 120)


class StepFailed(Exception):
    pass


def frame(path):
    from PIL import Image
    return Image.open(path).convert("RGB")


def keep_until(path, game, name, what, probe, t):
    """Keeps the frame, again a second later while probe(shot) raises StepFailed, for at most t
    seconds; the last shot kept."""
    deadline = time.monotonic() + t
    while True:
        shot = path.keep(game, name, what)
        try:
            probe(shot)
            return shot
        except StepFailed:
            if time.monotonic() > deadline:
                raise
            time.sleep(1.0)


def probe_field(path, what):
    """The frame shows the field, not the flat clear colour, and the leader stands in its middle:
    the middle of the screen, down to its lower edge where the camera over his head shows him,
    holds colours the ground around it does not."""
    image = frame(path)
    pixels = list(image.getdata())
    clear = sum(1 for p in pixels if all(abs(a - b) <= 3 for a, b in zip(p, CLEAR_COLOUR)))
    if clear > len(pixels) // 2:
        raise StepFailed("%s: the frame is the clear colour (%d of %d pixels)" % (what, clear, len(pixels)))
    ground = set(image.crop((0, 0, WIDTH, 60)).getdata()) | set(image.crop((0, 360, 300, 420)).getdata())
    middle = image.crop((WIDTH // 2 - 60, 180, WIDTH // 2 + 60, HEIGHT))
    own = sum(1 for p in middle.getdata() if p not in ground)
    if own < 400:
        raise StepFailed("%s: nothing stands in the middle of the field (%d pixels of its own)" % (what, own))


def probe_text(path, box, what):
    """A text region is not blank: it holds light glyph pixels on its panel."""
    region = frame(path).crop(box)
    light = sum(1 for p in region.getdata() if min(p) >= 200)
    if light < 30:
        raise StepFailed("%s: the text region %s of %s is blank" % (what, box, os.path.basename(path)))


def read_header(path):
    """(version, level, (x, y, z), play time) of a save slot file."""
    import struct
    with open(path, "rb") as f:
        data = f.read(776)
    if len(data) < 776:
        raise StepFailed("%s is shorter than its header" % path)
    version = struct.unpack_from("<I", data, HEADER_VERSION)[0]
    level = data[HEADER_LEVEL:HEADER_LEVEL + 32].split(b"\0")[0].decode()
    place = struct.unpack_from("<iii", data, HEADER_PLACE)
    return version, level, place, struct.unpack_from("<I", data, HEADER_TIME)[0]


class ContentMissing(Exception):
    pass


class Xvfb:
    """An Xvfb server on a free display number, at 1024x600, 24 bits."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.proc.kill()
            raise StepFailed("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Game:
    """One kestrelvow process with its log collected line by line."""

    def __init__(self, exe, run_dir, shots, display, log_path):
        env = dict(os.environ)
        env.update({
            "DISPLAY": display,
            "SDL_VIDEODRIVER": "x11",
            "SDL_AUDIODRIVER": "dummy",
            "MESA_SHADER_CACHE_DISABLE": "true",
            # The path checks the game's flow; leaks at exit are the unit tests' business.
            "ASAN_OPTIONS": env.get("ASAN_OPTIONS", "") + ":detect_leaks=0",
        })
        env.pop("WAYLAND_DISPLAY", None)
        self.display = display
        self.lines = []
        # When each line was read (time.monotonic()), a list beside lines.
        self.times = []
        self.pending = queue.Queue()
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen([exe, "--shots", shots, "--trace", "2"], cwd=run_dir, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.cursor = 0
        self.window = None

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.log.write(line + "\n")
            self.log.flush()
            self.pending.put((time.monotonic(), line))
        self.pending.put(None)

    def wait_for(self, pattern, timeout, what):
        """The first match of pattern in a log line after the last one matched."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            while self.cursor < len(self.lines):
                line = self.lines[self.cursor]
                self.cursor += 1
                match = regex.search(line)
                if match:
                    return match
            left = deadline - time.monotonic()
            if left <= 0:
                raise StepFailed("%s: no log line /%s/ within %d s" % (what, pattern, timeout))
            try:
                item = self.pending.get(timeout=min(left, 1.0))
            except queue.Empty:
                continue
            if item is None:
                raise StepFailed("%s: the game ended (status %s) before /%s/" %
                                 (what, self.proc.wait(), pattern))
            self._keep(item)

    def wait_state(self, name, timeout, what):
        return self.wait_for(r"State: %s \(\d+\) at frame (\d+)" % name, timeout, what)

    def seen(self, pattern, since=0):
        """Whether a line read so far, from line number since on, matches (without moving the cursor)."""
        self._drain()
        regex = re.compile(pattern)
        return any(regex.search(line) for line in self.lines[since:])

    def _drain(self):
        while True:
            try:
                item = self.pending.get_nowait()
            except queue.Empty:
                return
            if item is None:
                self.pending.put(None)
                return
            self._keep(item)

    def _keep(self, item):
        self.times.append(item[0])
        self.lines.append(item[1])

    def leader(self):
        """The leader's (x, y) and the name in focus from the last trace line, or None."""
        place = self.leader_place()
        return ((place[0][0], place[0][1]), place[1]) if place else None

    def leader_place(self):
        """The leader's (x, y, z) and the name in focus from the last trace line, or None; a
        place that is not a number fails the step."""
        self._drain()
        for line in reversed(self.lines):
            match = re.search(r"Trace: frame \d+ leader (\S+) (\S+) (\S+) dir \S+ \S+ focus (\S+)", line)
            if match:
                try:
                    place = tuple(float(match.group(i)) for i in (1, 2, 3))
                except ValueError:
                    raise StepFailed("the leader's place is not a number: %s" % line)
                if not all(math.isfinite(v) for v in place):
                    raise StepFailed("the leader's place is not finite: %s" % line)
                return place, match.group(4)
        return None

    def enemies(self):
        """The screen points of the standing enemies in the last traced battle frame."""
        self._drain()
        frame, points = None, []
        for line in reversed(self.lines):
            match = re.search(r"Trace: frame (\d+) fighter \d+ (\w+) (-?\d+) (-?\d+)", line)
            if not match:
                continue
            if frame is None:
                frame = match.group(1)
            elif match.group(1) != frame:
                break
            x, y = int(match.group(3)), int(match.group(4))
            if match.group(2) == "enemy" and 0 <= x < WIDTH and 0 <= y < HEIGHT and not on_battle_hud(x, y):
                points.append((x, y))
        return points

    def last_match(self, pattern, since=0):
        """The match of pattern in the last line read so far that has one, from line number since
        on, or None."""
        self._drain()
        regex = re.compile(pattern)
        for line in reversed(self.lines[since:]):
            match = regex.search(line)
            if match:
                return match
        return None

    def gauge_full(self):
        """Whether the last traced battle frame shows a party fighter's gauge full with nothing queued."""
        match = self.last_match(r"Trace: frame \d+ fighter \d+ party .* gauge (\S+)/(\S+) queued (\d)")
        return bool(match) and float(match.group(1)) >= float(match.group(2)) > 0 and match.group(3) == "0"

    def walk(self, target, done, timeout, what, battle=None):
        """Steers the stick towards the world point until done(position, focus) or the log shows
        it; the stick's angle is corrected by how the leader actually moved. Far from the point the
        stick is held; near it, it is pushed in short steps so that the leader stops there rather
        than walking past. A battle that starts on the way is fought by battle() (without one it
        fails the walk), and the walk goes on after it."""
        deadline = time.monotonic() + timeout
        offset = 0.0
        stick = None
        since = len(self.lines)
        held = False
        cx, cy = STICK_CENTRE
        try:
            last = self.leader()
            while True:
                if time.monotonic() > deadline:
                    raise StepFailed("%s: the leader did not get there (last trace %s)" % (what, self.leader()))
                now = self.leader()
                if now and done(now[0], now[1]):
                    return now
                if self.seen(r"State: BATTLE_LOADING ", since):
                    if held:
                        self.xdo("mouseup", 1)
                        held = False
                    if battle is None:
                        raise StepFailed("%s: a battle began on the way" % what)
                    battle()
                    since = len(self.lines)
                    last, stick = None, None
                    time.sleep(1.0)
                    continue
                if not now:
                    time.sleep(0.5)
                    continue
                (x, y), _ = now
                wanted = math.atan2(target[1] - y, target[0] - x)
                if last and stick is not None and last[0] != now[0]:
                    # world = stick + turn: the camera's turn, seen from the last move.
                    moved = math.atan2(y - last[0][1], x - last[0][0])
                    turn = moved - stick
                    error = -turn - offset
                    offset += 0.5 * math.atan2(math.sin(error), math.cos(error))
                last = now
                angle = wanted + offset
                stick = angle
                point = (int(cx + STICK_REACH * math.cos(angle)), int(cy - STICK_REACH * math.sin(angle)))
                near = math.hypot(target[0] - x, target[1] - y) < WALK_NEAR
                if not held:
                    self.xdo("mousemove", "--window", self.window, cx, cy)
                    self.xdo("mousedown", 1)
                    held = True
                self.xdo("mousemove", "--window", self.window, point[0], point[1])
                if near:
                    # One short step, then a look at where it ended once the leader stands.
                    time.sleep(0.1)
                    self.xdo("mouseup", 1)
                    held = False
                    self.settle()
                    continue
                # Let go as soon as it is there: a late release walks the leader past a target
                # that is only in reach for a moment.
                for _ in range(8):
                    time.sleep(0.1)
                    now = self.leader()
                    if now and (done(now[0], now[1]) or math.hypot(target[0] - now[0][0], target[1] - now[0][1]) < WALK_NEAR):
                        break
        finally:
            if held:
                self.xdo("mouseup", 1)

    def settle(self, timeout=5.0):
        """Waits until two trace lines in a row show the leader at the same place."""
        deadline = time.monotonic() + timeout
        count = len(self.lines)
        before = self.leader()
        while time.monotonic() < deadline:
            time.sleep(0.2)
            self._drain()
            if len(self.lines) == count:
                continue
            count = len(self.lines)
            now = self.leader()
            if now and before and now[0] == before[0]:
                return
            before = now

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30,
                       env=dict(os.environ, DISPLAY=self.display), stdout=subprocess.PIPE)

    def find_window(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", "Kestrel Vow"],
                                   env=dict(os.environ, DISPLAY=self.display),
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            ids = found.stdout.split()
            if ids:
                self.window = ids[0].decode()
                return
            if self.proc.poll() is not None:
                break
            time.sleep(0.2)
        raise StepFailed("the game's window did not open")

    def tap(self, point, hold=0.3):
        x, y = point
        self.xdo("mousemove", "--window", self.window, x, y)
        self.xdo("mousedown", 1)
        time.sleep(hold)
        self.xdo("mouseup", 1)

    def drag(self, start, end, hold, steps=8):
        """A finger down at start, moved to end, held there, then lifted."""
        self.xdo("mousemove", "--window", self.window, start[0], start[1])
        self.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdo("mousemove", "--window", self.window, x, y)
            time.sleep(0.05)
        time.sleep(hold)
        self.xdo("mouseup", 1)

    def shot(self, timeout, what):
        """The game's screenshot of its next frame (SIGUSR1 with --shots)."""
        self.proc.send_signal(signal.SIGUSR1)
        return self.wait_for(r"Screenshot: (\S+shot_\d+\.png)", timeout, what).group(1)

    def close(self, timeout):
        if self.proc.poll() is None:
            # SDL turns SIGTERM into its quit event: the game's own way out.
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.reader.join(10)
        self._drain()
        self.log.close()
        return self.proc.returncode


class Path:
    def __init__(self, args):
        self.args = args
        self.results = []
        self.shots = os.path.join(args.out, "shots")

    def step(self, name, body):
        """Runs one step; records pass, failure or a stop for missing content."""
        try:
            shot = body()
        except ContentMissing as missing:
            self.results.append((name, "STOP", str(missing)))
            raise
        except StepFailed as failed:
            self.results.append((name, "FAIL", str(failed)))
            raise
        self.results.append((name, "pass", shot or ""))
        print("step %-28s pass %s" % (name, shot or ""), flush=True)

    def keep(self, game, label, what):
        path = game.shot(self.args.timeout, what)
        kept = os.path.join(self.shots, "%02d_%s.png" % (len(self.results) + 1, label))
        shutil.copyfile(path, kept)
        return kept


def level_present(asset_dir):
    return os.path.isfile(os.path.join(asset_dir, "data", "3d", "map", "demo_field.bdae"))


def prepare_run_dir(out, asset_dir):
    """A fresh run folder: the build's asset folder linked in, nothing saved yet."""
    run = os.path.join(out, "run")
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(os.path.join(run, "app", "native"))
    os.symlink(os.path.abspath(asset_dir), os.path.join(run, "app", "native", "data"))
    os.makedirs(os.path.join(run, "data"))
    return run


def to_title(path, game, t):
    """Window, splash, title: the splash screen waits for a tap."""
    game.find_window(t)
    game.wait_state("SPLASH", t, "splash")
    # The splash takes touches once its movie runs; tap until the title comes.
    deadline = time.monotonic() + t
    while not game.seen(r"State: MAIN_MENU "):
        if time.monotonic() > deadline:
            raise StepFailed("the splash screen did not give way to the title menu")
        game.tap(SPLASH_TAP)
        time.sleep(1.0)
    game.wait_state("MAIN_MENU", t, "title")
    # The buttons come in with the menu movie's frames: on a busy machine a second of the clock
    # may not hold them all, so the frame is kept again until every label shows.
    def labels(shot):
        for label, box in TITLE_LABELS.items():
            probe_text(shot, box, "the title's %s label" % label)
    time.sleep(1.0)
    return keep_until(path, game, "title", "title", labels, t)


def new_game(path, game, t):
    game.tap(TITLE_NEW_GAME)
    game.wait_state("LEVEL_LOADING", t, "new game")
    game.wait_state("FIELD", t * 3, "field")
    # The loading screen fades out over the first field frames.
    game.wait_for(r"Screen: LOADING hidden", t, "loading screen gone")
    time.sleep(1.0)
    shot = path.keep(game, "field", "field")
    probe_field(shot, "the new game's field")
    return shot


def needs_level(has_level):
    if not has_level:
        raise ContentMissing("the start map's level data/3d/map/demo_field.bdae is not in the asset folder")


def talk_to_npc(path, game, t, has_level, battle):
    needs_level(has_level)
    # Someone to walk: the field character's place in the trace lines.
    deadline = time.monotonic() + t
    while game.leader() is None:
        if time.monotonic() > deadline:
            last = [line for line in game.lines if line.startswith("Trace: ")][-1:]
            raise StepFailed("the field has no character to walk (%s)" % (last[0] if last else "no trace line"))
        time.sleep(1.0)
    # Bram, the villager with lines (demo_field.lua), stands north of the start: walk until he is in focus.
    # The leader may drift out of reach after the stick is let go: walk back then.
    # A wolf that chased the leader on the way may reach him beside Bram, after the walk: then the
    # battle is fought, and the walk and the talk are tried again.
    for _ in range(3):
        for _ in range(3):
            game.walk(NPC_AT, lambda place, focus: focus == NPC_NAME, t * 2, "walk to the NPC", battle)
            time.sleep(1.0)
            if game.leader()[1] == NPC_NAME:
                break
        game.tap(FIELD_TALK)
        met = game.wait_for(r"Screen: DIALOG shown|State: BATTLE_LOADING ", t, "talk")
        if met.group(0).startswith("Screen:"):
            break
        if battle is None:
            raise StepFailed("talk: a battle began beside the NPC")
        game.cursor -= 1  # the battle reads its own first line
        battle()
        time.sleep(1.0)
    else:
        raise StepFailed("talk: battles kept beginning beside the NPC")
    time.sleep(1.0)
    shot = path.keep(game, "talk", "talk")
    # The box's slot stays on after a talk; the end shows as the stick coming back.
    since = len(game.lines)
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: JOYSTICK shown", since):
        if time.monotonic() > deadline:
            raise StepFailed("the talk did not end")
        game.tap(DIALOG_NEXT)
        time.sleep(1.0)
    return shot


def enter_battle(path, game, t, has_level):
    needs_level(has_level)
    # The wolves' clearing lies north of the path.
    game.walk(CLEARING_AT, lambda place, focus: game.seen(r"State: BATTLE_LOADING "), t * 2, "walk to the clearing")
    return battle_begins(path, game, t)


def battle_begins(path, game, t):
    game.wait_state("BATTLE_LOADING", t, "battle area")
    # The battle screen may show in the frame before the battle state begins.
    game.wait_for(r"Screen: BATTLE shown", t * 3, "battle screen")
    game.wait_state("BATTLE_PROG", t * 3, "battle")
    time.sleep(1.0)
    return path.keep(game, "battle", "battle")


def win_battle(path, game, t, has_level):
    needs_level(has_level)
    # The first battle explains the attack command in a popup: a person reads it, then OK.
    time.sleep(3.0)
    if game.seen(r"Screen: TUTORIAL shown"):
        game.tap(TUTORIAL_OK)
        time.sleep(1.5)
    # The result screen opens inside the battle state; the game leaves it when the screen closes.
    deadline = time.monotonic() + t * 3
    hud = None
    while not game.seen(r"Screen: BATTLE_RESULT shown"):
        if game.seen(r"State: GAME_OVER "):
            raise StepFailed("the party fell")
        if time.monotonic() > deadline:
            raise StepFailed("the battle did not end with attack commands")
        # Attack once the gauge shows full, then a tap on a standing wolf's body, then a pause.
        if not game.gauge_full():
            time.sleep(0.3)
            continue
        if hud is None:
            # The HUD as the player sees it when the first command is due.
            hud = path.keep(game, "battle_hud", "battle HUD")
        game.tap(BATTLE_ATTACK)
        time.sleep(0.5)
        enemies = game.enemies()
        if enemies:
            game.tap(enemies[0])
        time.sleep(1.0)
    game.wait_for(r"Screen: BATTLE_RESULT shown", t, "result screen")
    time.sleep(2.0)
    return path.keep(game, "result", "result")


def close_result(path, game, t, has_level):
    needs_level(has_level)
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: BATTLE_RESULT hidden"):
        if time.monotonic() > deadline:
            raise StepFailed("the result screen did not close")
        game.tap(RESULT_CLOSE)
        time.sleep(1.0)
    game.wait_state("BATTLE_END", t, "battle end")
    game.wait_state("FIELD", t, "back to the field")
    time.sleep(1.0)
    return path.keep(game, "field_after_battle", "field after the battle")


def open_menu(path, game, t):
    if not game.seen(r"Screen: GET_ITEM shown"):
        game.wait_for(r"Screen: GET_ITEM shown", t, "field buttons")
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: IN_GAME_MENU shown"):
        if time.monotonic() > deadline:
            raise StepFailed("the pause button did not open the in-game menu")
        game.tap(FIELD_PAUSE)
        time.sleep(1.5)
    time.sleep(1.0)
    shot = path.keep(game, "menu", "in-game menu")
    # Its load entry opens the slots to load from, and back brings the menu again.
    since = len(game.lines)
    game.tap(MENU_LOAD)
    game.wait_for(r"Screen: SAVE_LOAD shown", t, "the menu's load entry")
    time.sleep(1.0)
    path.keep(game, "menu_load", "the menu's load page")
    game.tap(SAVE_BACK)
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: IN_GAME_MENU shown", since):
        if time.monotonic() > deadline:
            raise StepFailed("back on the load page did not bring the in-game menu")
        time.sleep(0.5)
    return shot


def slot_path(run, slot):
    return os.path.join(run, "data", "KVSave_%d.sav" % slot)


def save_at_pad(path, game, t, run, has_level, saved, battle, pad_at=SAVE_PAD_AT, pad_name=SAVE_PAD_NAME):
    """Walks to the save stone, saves into slot 2 and checks what the slot now holds."""
    needs_level(has_level)
    auto = read_header(slot_path(run, 0))
    for _ in range(3):
        game.walk(pad_at, lambda place, focus: focus == pad_name, t * 2, "walk to the save stone", battle)
        time.sleep(1.0)
        if game.leader()[1] == pad_name:
            break
    place, _ = game.leader_place()
    since = len(game.lines)
    game.tap(FIELD_TALK)
    game.wait_for(r"Screen: SAVE_LOAD shown", t, "the save stone's slots")
    time.sleep(1.0)
    path.keep(game, "save_page", "the save page")
    game.tap((SAVE_SLOT0[0], SAVE_SLOT0[1] + 96 * SAVE_SLOT))
    time.sleep(1.5)
    shot = path.keep(game, "save_question", "the save question")
    probe_text(shot, POPUP_TEXT, "the save question")
    target = slot_path(run, SAVE_SLOT)
    game.tap(POPUP_YES)
    deadline = time.monotonic() + t
    while not os.path.isfile(target):
        if time.monotonic() > deadline:
            raise StepFailed("yes on the save question wrote no %s" % target)
        time.sleep(0.5)
    time.sleep(1.0)
    version, level, at, played = read_header(target)
    if version != 24 or level != auto[1]:
        raise StepFailed("slot %d holds version %d of %r" % (SAVE_SLOT + 1, version, level))
    if any(abs(a - b) > 1 for a, b in zip(at[:2], place[:2])):
        raise StepFailed("slot %d holds the place %s, the leader stood at %s" % (SAVE_SLOT + 1, at, place))
    if at[:2] == auto[2][:2] or played <= auto[3]:
        raise StepFailed("slot %d holds the auto-save's place %s or time %d" % (SAVE_SLOT + 1, at, played))
    saved[:] = [at, played]
    shot = path.keep(game, "saved", "saved")
    # Back to the field: the slot page's back restores the field buttons.
    game.tap(SAVE_BACK)
    time.sleep(1.0)
    if not game.seen(r"Screen: SAVE_LOAD hidden", since):
        game.wait_for(r"Screen: SAVE_LOAD hidden", t, "back from the save page")
    return shot


def quit_game(game, t):
    status = game.close(t)
    if status != 0:
        raise StepFailed("the game ended with status %s on quit" % status)
    return "status 0"


def load_game(path, game, t, saved):
    game.tap(TITLE_CONTINUE)
    game.wait_for(r"Screen: SAVE_LOAD shown", t, "load screen")
    time.sleep(1.0)
    path.keep(game, "load_screen", "load screen")
    slot = SAVE_SLOT if saved else 0
    game.tap((SAVE_SLOT0[0], SAVE_SLOT0[1] + 96 * slot))
    time.sleep(1.5)
    shot = path.keep(game, "load_question", "the load question")
    probe_text(shot, POPUP_TEXT, "the load question")
    # The load asks first: yes on the question.
    deadline = time.monotonic() + t
    while not game.seen(r"State: LEVEL_LOADING "):
        if time.monotonic() > deadline:
            raise StepFailed("slot %d of the load screen and yes on its question did not load the save" % (slot + 1))
        game.tap(POPUP_YES)
        time.sleep(1.5)
    return continued(path, game, t, saved, "loaded")


def continued(path, game, t, saved, label):
    """The loaded field: the leader stands where the slot says, in a frame that shows it."""
    game.wait_state("LEVEL_LOADING", t, "loading the save")
    game.wait_state("FIELD", t * 3, "field of the save")
    game.wait_for(r"Screen: LOADING hidden", t, "loading screen gone")
    time.sleep(1.5)
    shot = path.keep(game, label, label)
    place = game.leader_place()
    if not place:
        raise StepFailed("%s: no trace of the leader" % label)
    if saved:
        want = saved[0]
        if any(abs(a - b) > 1 for a, b in zip(place[0][:2], want[:2])):
            raise StepFailed("%s: the leader stands at %s, the slot says %s" % (label, place[0], want))
    probe_field(shot, label)
    return shot


def lose_battle(path, game, t, has_level, saved):
    """A battle where the party does nothing: the game-over popup asks, and yes continues."""
    needs_level(has_level)
    game.walk(CLEARING_AT, lambda place, focus: game.seen(r"State: BATTLE_LOADING "), t * 2, "walk to the clearing")
    game.wait_state("BATTLE_PROG", t * 3, "battle")
    # A person reads the tutorial before closing it, then leaves the party alone.
    time.sleep(3.0)
    if game.seen(r"Screen: TUTORIAL shown"):
        game.tap(TUTORIAL_OK)
    game.wait_state("GAME_OVER", t * 5, "the party falls")
    time.sleep(4.0)
    shot = path.keep(game, "game_over", "the game-over popup")
    probe_text(shot, POPUP_TEXT, "the game-over question")
    game.tap(POPUP_YES)
    return continued(path, game, t, saved, "continued")


def path_arguments(extra=None):
    """The options every play path takes (extra(parser) adds a path's own), with the paths
    made absolute; None when a tool the paths drive is missing."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--assets", required=True, help="the build's asset folder run/app/native/data")
    parser.add_argument("--out", required=True, help="a folder under the build tree for the run and the shots")
    parser.add_argument("--timeout", type=int, default=120, help="seconds a step may wait for its log line")
    if extra:
        extra(parser)
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.assets = os.path.abspath(args.assets)
    args.out = os.path.abspath(args.out)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("%s is missing: run tools/setup" % tool)
            return None
    return args


def fresh_path(args):
    """The path's record with its shots folder emptied, and the game's own shot folders gone."""
    os.makedirs(args.out, exist_ok=True)
    path = Path(args)
    shutil.rmtree(path.shots, ignore_errors=True)
    os.makedirs(path.shots)
    for folder in ("game_shots", "game_shots2"):
        shutil.rmtree(os.path.join(args.out, folder), ignore_errors=True)
    return path


class Session:
    """One path's run: its record of steps, a fresh run folder, its Xvfb display and the game."""

    def __init__(self, args):
        self.args = args
        self.path = fresh_path(args)
        self.run = prepare_run_dir(args.out, args.assets)
        self.display = None
        self.game = None

    def start_game(self, shots="game_shots", log="game.log"):
        self.game = Game(self.args.game, self.run, os.path.join(self.args.out, shots), self.display.display,
                         os.path.join(self.args.out, log))
        return self.game


def play_steps(args, label, make_steps):
    """Plays a path's steps (make_steps(session) gives (name, body) pairs) in order with one game
    on its own display; the first failure stops the path, the later steps are listed as stopped.
    Returns the exit status, 0 or 1."""
    session = Session(args)
    session.display = Xvfb()
    status = 0
    began = time.monotonic()
    steps = make_steps(session)
    try:
        session.start_game()
        for name, body in steps:
            session.path.step(name, body)
    except StepFailed:
        status = 1
        session.game.xdo("mouseup", 1)
    finally:
        if session.game and session.game.proc.poll() is None:
            session.game.close(30)
        session.display.close()
    done = {name for name, _, _ in session.path.results}
    for name, _ in steps:
        if name not in done:
            session.path.results.append((name, "STOP", "after a failure"))
    print("\n%s (logs and shots in %s, %.0f s):" % (label, args.out, time.monotonic() - began))
    for name, result, detail in session.path.results:
        print("  %-28s %-4s %s" % (name, result, detail))
    return status


def main():
    args = path_arguments(lambda parser: parser.add_argument(
        "--without-field", action="store_true",
        help="leave out the field's steps (talk, battle, result): title, menu, save and load only"))
    if not args:
        return 1
    path = fresh_path(args)
    has_level = level_present(args.assets)
    run = prepare_run_dir(args.out, args.assets)
    display = Xvfb()
    status = 0
    t = args.timeout
    game = None
    try:
        game = Game(args.game, run, os.path.join(args.out, "game_shots"), display.display,
                    os.path.join(args.out, "game1.log"))
        path.step("title", lambda: to_title(path, game, t))
        path.step("new game", lambda: new_game(path, game, t))
        saved = []

        def level_steps(steps):
            """The field's steps: one failure ends them (each needs the one before), not the path."""
            nonlocal status
            broken = None
            for name, body in steps:
                if broken:
                    path.results.append((name, "STOP", "after the failure of \"%s\"" % broken))
                    continue
                if args.without_field:
                    path.results.append((name, "left", "--without-field"))
                    continue
                try:
                    path.step(name, body)
                except ContentMissing:
                    status = SKIP
                except StepFailed:
                    status = 1
                    broken = name
                    # Let go of anything held and leave a dialogue or battle screen as it is.
                    game.xdo("mouseup", 1)

        # The wolf may meet the party on a walk before the clearing: then the battle is fought there.
        fought = []

        def battle_on_the_way():
            path.step("battle on the way", lambda: battle_begins(path, game, t))
            path.step("win the battle", lambda: win_battle(path, game, t, has_level))
            path.step("close the result", lambda: close_result(path, game, t, has_level))
            fought.append(True)

        level_steps((("talk to the NPC", lambda: talk_to_npc(path, game, t, has_level, battle_on_the_way)),))
        path.step("save at the save stone", lambda: save_at_pad(path, game, t, run, has_level, saved, battle_on_the_way))
        if not fought:
            level_steps((("enter the battle area", lambda: enter_battle(path, game, t, has_level)),
                         ("win the battle", lambda: win_battle(path, game, t, has_level)),
                         ("close the result", lambda: close_result(path, game, t, has_level))))
        path.step("in-game menu", lambda: open_menu(path, game, t))
        path.step("quit", lambda: quit_game(game, t))
        game = Game(args.game, run, os.path.join(args.out, "game_shots2"), display.display,
                    os.path.join(args.out, "game2.log"))
        path.step("title again", lambda: to_title(path, game, t))
        path.step("continue the save", lambda: load_game(path, game, t, saved))
        level_steps((("lose a battle and continue", lambda: lose_battle(path, game, t, has_level, saved)),))
        path.step("quit again", lambda: quit_game(game, t))
    except ContentMissing:
        status = SKIP
    except StepFailed:
        status = 1
    finally:
        if game and game.proc.poll() is None:
            game.close(30)
        display.close()
    print("\nplay path (logs and shots in %s):" % args.out)
    for name, result, detail in path.results:
        print("  %-28s %-4s %s" % (name, result, detail))
    if not has_level:
        # Content is landing: outside CI the path is reported, not failed, until the level is there.
        verdict = "FAIL (CI=true)" if IN_CI else "SKIP"
        if status == 1:
            print("%s: the demo level is missing; a step failed (above) that needs no level" % verdict)
        else:
            print("%s: the demo level is missing; every step that needs none passed" % verdict)
        return SKIP
    return status


if __name__ == "__main__":
    sys.exit(main())

"""The play paths' driver: the game process on an Xvfb display, steered with xdotool as a person
taps, drags and walks, and read through its log.

The game runs with a fixed seed (--seed), a fixed step a frame (--fixed-step) and in lockstep
with the driver (--lockstep): it plays a frame only when the driver grants it one, so its dice,
its clock and the frame each tap lands in depend on the path's steps only, not on how busy the
machine is. Every wait here grants frames one at a time and reads the game's own frame-stamped
log lines ("State: ... at frame F", "Screen: ... at frame F", "Trace: frame F ..."): a budget is
counted in the game's frames, with a generous wall-clock guard only against a game that hangs.
Each press, move and release is sent through the X server and waited for in the game's own
input lines ("Input: touch X Y ... at frame F") before the next frame is granted. Each path is a list of named steps run by run_path(); a step fails with StepFailed,
which stops the path.

What a path taps it finds in the frame as a person does: a button by its plate and the label
on it (find_button, the label drawn in the game's face and compared with the plate's glyphs),
the save page's slots by their plates, the guide arrow by its colour (find_arrow). A battle is
fought from its HUD: a command is given when the action gauge shows full and a member's panel
is framed (command_due_for), on a monster's body found by its colour (monster_bodies) or on
the target button that reads the target (read_plates). The trace checks what happened; where a
step still steers by it (the walks, the race), the path says so.

A battle that loads when no step walked or talked into it is an encounter: meet_encounter fights
it, the same way for every walk and every tap on the field.

The trace lines (--trace, written by app/GameTrace.cpp) and the log lines the paths read are
listed in TRACE and LOG below, each with the regular expression its parser uses.

KV_PLAY_DISPLAYS (say "67,68") names the X displays the paths may take, one each.
"""

import argparse
import math
import os
import queue
import re
import shutil
import signal
import struct
import subprocess
import threading
import time

# Under CI (CI=true) the machine is set up with all the path needs: a missing piece fails.
IN_CI = os.environ.get("CI") in ("true", "1")
SKIP = 1 if IN_CI else 77
WIDTH, HEIGHT = 1024, 600
# The game's step a frame, in milliseconds, and the frames of a second of the game's time.
FRAME_MS = 40
SECOND = 1000 // FRAME_MS
# How long a wait may take on the wall clock before the game is taken for hung.
WALL_GUARD = 900

# ---------------------------------------------------------------- the log's lines

# Every line of --trace the paths read, by kind. Each traced frame begins with its "frame" line;
# the kinds that describe a set ("holdings", "party", "rooms", ...) write only when it changes.
TRACE = {
    # Trace: frame F in STATE
    "frame": r"Trace: frame (\d+) in (\S+)$",
    # Trace: frame F leader X Y Z dir DX DY focus NAME|-
    "leader": r"Trace: frame (\d+) leader (\S+) (\S+) (\S+) dir (\S+) (\S+) focus (\S+)",
    # Trace: frame F camera X Y Z front FX FY FZ
    "camera": r"Trace: frame (\d+) camera (\S+) (\S+) (\S+) front (\S+) (\S+) (\S+)",
    # Trace: frame F battle state S paused P full party control C
    "battle": r"Trace: frame (\d+) battle state (\d+) paused (\d) full party control (\d)",
    # Trace: frame F battle messages [TEXT]... | none (the messages the battle shows)
    "battle messages": r"Trace: frame (\d+) battle messages(.*)$",
    # Trace: frame F fighter SLOT party|enemy SX SY hp HP state HEX gauge G/M queued Q limit L/LM KEY
    "fighter": r"Trace: frame (\d+) fighter (\d+) (party|enemy) (-?\d+) (-?\d+) hp (\S+) state (\S+) "
               r"gauge (\S+)/(\S+) queued (\d) limit (\d+)/(\d+) (\S+)",
    # Trace: frame F fighter SLOT morphed MS ms | synergy with SLOT | synergy repeated
    "morphed": r"Trace: frame (\d+) fighter (\d+) morphed",
    "synergy": r"Trace: frame (\d+) fighter (\d+) synergy with (\d+)",
    "synergy repeated": r"Trace: frame (\d+) fighter (\d+) synergy repeated",
    # Trace: frame F summon KEY of SLOT SX SY state HEX
    "summon": r"Trace: frame (\d+) summon (\S+) of (\d+) (-?\d+) (-?\d+) state (\S+)",
    # Trace: frame F holdings gold G items ID:N... quests ID... done ID...
    "holdings": r"Trace: frame (\d+) holdings gold (\d+) items(.*) quests(.*) done(.*)$",
    # Trace: frame F party NAME... leader NAME
    "party": r"Trace: frame (\d+) party (.*) leader (\S+)$",
    # Trace: frame F npcs NAME X Y ...
    "npcs": r"Trace: frame (\d+) npcs(.*)$",
    # Trace: frame F switch NAME state S pending P clip CLIP tenth T (the switch in focus)
    "switch": r"Trace: frame (\d+) switch (\S+) state (\d+) pending (\d+) clip (\S+) tenth (\d+)",
    # Trace: frame F rooms shown NAME... hidden NAME...
    "rooms": r"Trace: frame (\d+) rooms shown(.*) hidden(.*)$",
    # Trace: frame F arrow shown|hidden towards NAME
    "arrow": r"Trace: frame (\d+) arrow (shown|hidden) towards (\S+)",
    # Trace: frame F walkers NAME X Y screen SX SY ...
    "walkers": r"Trace: frame (\d+) walkers(.*)$",
    # Trace: frame F post effect NAME|-
    "post effect": r"Trace: frame (\d+) post effect (\S+)$",
    # Trace: frame F particles resource N classic NAME N at SX SY ...
    "particles": r"Trace: frame (\d+) particles resource (\d+) classic(.*)$",
    # Trace: frame F quest log [BUTTON]... text [TEXT] log [LOG]
    "quest log": r"Trace: frame (\d+) quest log (.*) text \[(.*)\] log \[(.*)\]$",
    # Trace: frame F dialog [SPEAKER] [LINE] [LINE] (the conversation box's texts)
    "dialog": r"Trace: frame (\d+) dialog (.*)$",
    # Trace: frame F chapter result [TEXT]...
    "chapter result": r"Trace: frame (\d+) chapter result (.*)$",
    # Trace: frame F stats NAME atk A def D matk M mdef MD ...
    "stats": r"Trace: frame (\d+) stats (.*)$",
    # Trace: frame F rider zadozod riding R model zavera|walking speed W B body RADIUS HEIGHT
    "rider": r"Trace: frame (\d+) rider zadozod riding (\d) model (\w+) speed (\S+) (\S+) body (\S+) (\S+)",
    # Trace: frame F race NAME state S flags N/M left MS speed V handle H paused P
    "race": r"Trace: frame (\d+) race (\S+) state (\d+) flags (\d+)/(\d+) left (-?\d+)",
    # Trace: frame F race screen flags [..] time [..] speed [..] ([result lines]...)
    "race screen": r"Trace: frame (\d+) race screen (.*)$",
    # Trace: frame F race records NAME:LEVEL=MS ... | none
    "race records": r"Trace: frame (\d+) race records(.*)$",
    # Trace: frame F item rows [LABEL]...
    "item rows": r"Trace: frame (\d+) item rows(.*)$",
    # Trace: frame F popup [TEXT]...
    "popup": r"Trace: frame (\d+) popup (.*)$",
}
# The game's own log lines (app/GameLog.cpp).
LOG = {
    "state": r"State: (\S+) \((\d+)\) at frame (\d+)",
    "screen": r"Screen: (\S+) (shown|hidden) at frame (\d+)",
    "shot": r"Screenshot: (\S+shot_\d+\.png)",
    # Step: waiting at frame F (the game waits for the driver's leave to play frame F + 1)
    "waiting": r"^Step: waiting at frame (\d+)$",
    # Input: touch|move|release X Y finger N at frame F
    "input": r"^Input: (touch|move|release) (-?\d+) (-?\d+) finger \d+ at frame (\d+)$",
}
TRACE_RE = {kind: re.compile(pattern) for kind, pattern in TRACE.items()}
FRAME_STAMP = re.compile(r"(?:^Trace: frame (\d+) )|(?: at frame (\d+)$)")


def bracketed(text):
    return re.findall(r"\[([^\]]*)\]", text)


class Fighter:
    """A fighter of a "fighter" line."""

    def __init__(self, match):
        self.slot = int(match.group(2))
        self.side = match.group(3)
        self.x, self.y = int(match.group(4)), int(match.group(5))
        self.hp = float(match.group(6))
        self.state = match.group(7)
        self.gauge, self.gauge_max = float(match.group(8)), float(match.group(9))
        self.queued = match.group(10) == "1"
        self.limit, self.limit_max = int(match.group(11)), int(match.group(12))
        self.key = match.group(13)


def parse_holdings(match):
    """(gold, {item: count}, active quests, done quests in order) of a "holdings" line."""
    items = dict(tuple(int(v) for v in entry.split(":")) for entry in match.group(3).split())
    return (int(match.group(2)), items, {int(q) for q in match.group(4).split()},
            [int(q) for q in match.group(5).split()])


def parse_walkers(match):
    """{name: (x, y, screen x, screen y)} of a "walkers" line."""
    cells = match.group(2).split()
    return {cells[i]: (int(cells[i + 1]), int(cells[i + 2]), int(cells[i + 4]), int(cells[i + 5]))
            for i in range(0, len(cells) - 5, 6)}


def parse_particles(match):
    """(live particles of the effects, {classic node: (count, x, y)}) of a "particles" line."""
    classic = {name: (int(n), int(x), int(y))
               for name, n, x, y in re.findall(r" (\S+) (\d+) at (-?\d+) (-?\d+)", match.group(3))}
    return int(match.group(2)), classic


class StepFailed(Exception):
    pass


# ---------------------------------------------------------------- the display and the game

class Xvfb:
    """An Xvfb server at 1024x600, 24 bits: on the first free display of KV_PLAY_DISPLAYS (a list
    of numbers, "67,68", for a machine whose displays are shared out), else on any free one."""

    def __init__(self):
        wanted = [n for n in re.split(r"[,\s:]+", os.environ.get("KV_PLAY_DISPLAYS", "")) if n.isdigit()]
        for number in wanted or [None]:
            display = self._start(number)
            if display:
                self.display = display
                return
        raise StepFailed("Xvfb did not start on any of the displays %s" % (wanted or "free"))

    def _start(self, number):
        """The display's name once an Xvfb server runs there, or None (the display is taken)."""
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb"] + ([":" + number] if number else []) +
            ["-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        got = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not got.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                got += chunk
        if not got.strip():
            self.proc.kill()
            self.proc.wait()
            return None
        return ":" + got.decode().strip()

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Game:
    """One kestrelvow process, its log collected line by line and its window steered."""

    def __init__(self, exe, run_dir, shots, display, log_path, seed, step):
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
        self.frame = 0
        self.pending = queue.Queue()
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen([exe, "--shots", shots, "--trace", "1", "--seed", str(seed),
                                      "--fixed-step", str(step), "--lockstep"], cwd=run_dir, env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # How many times the game has said it waits (a turn that draws nothing waits again at
        # the same frame), and the pointer's place in the window.
        self.waits = 0
        self.pointer = None
        self.held = False
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = None
        self.ended = False
        # The log lines of each battle's loading, and how many of them a step has taken up (a
        # battle it walked into, talked into or met on the way): the rest are encounters.
        self.battle_loads = []
        self.battles_taken = 0

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.log.write(line + "\n")
            self.log.flush()
            self.pending.put(line)
        self.pending.put(None)

    def _take(self, timeout=0.0):
        """Moves the lines read so far into lines; waits up to timeout for one when none is there."""
        try:
            item = self.pending.get(timeout=timeout) if timeout > 0 else self.pending.get_nowait()
        except queue.Empty:
            return
        while True:
            if item is None:
                self.ended = True
                return
            if item.startswith("State: BATTLE_LOADING "):
                self.battle_loads.append(len(self.lines))
            elif item.startswith("Step: waiting at frame "):
                self.waits += 1
            self.lines.append(item)
            stamp = FRAME_STAMP.search(item)
            if stamp:
                self.frame = max(self.frame, int(stamp.group(1) or stamp.group(2)))
            try:
                item = self.pending.get_nowait()
            except queue.Empty:
                return

    def unmet_battle(self):
        """The log line of the first battle's loading that no step has taken up yet, or None."""
        self._take()
        return self.battle_loads[self.battles_taken] if len(self.battle_loads) > self.battles_taken else None

    def take_battles(self):
        """Every battle loaded so far is one a step takes up."""
        self._take()
        self.battles_taken = len(self.battle_loads)

    def mark(self):
        """The number of lines read so far: a place in the log to look from."""
        self._take()
        return len(self.lines)

    # -------------------------------------------------------- waits

    def step(self):
        """Grants the game one frame and reads its lines until it waits again."""
        self._take()
        if self.ended:
            return
        before = self.waits
        if not before:
            # Not yet at its first wait (starting up): its lines are read as they come.
            self._take(0.05)
            return
        try:
            self.proc.stdin.write(b"1\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            self._take(0.05)
            return
        wall = time.monotonic() + WALL_GUARD
        while self.waits == before and not self.ended:
            if time.monotonic() > wall:
                raise StepFailed("the game played no frame for the wall-clock guard (frame %d)" % self.frame)
            self._take(0.05)

    def wait(self, test, frames, what):
        """Waits until test() gives something true, for at most frames of the game; its value."""
        self._take()
        start = self.frame
        wall = time.monotonic() + WALL_GUARD
        while True:
            value = test()
            if value:
                return value
            if self.ended:
                raise StepFailed("%s: the game ended (status %s)" % (what, self.proc.wait()))
            if self.frame - start > frames:
                raise StepFailed("%s: not within %d frames (%.0f s of the game)" % (what, frames, frames / SECOND))
            if time.monotonic() > wall:
                raise StepFailed("%s: the game drew no frame for the wall-clock guard (frame %d)" % (what, self.frame))
            self.step()

    def wait_frames(self, count):
        """Lets count frames of the game pass."""
        self._take()
        until = self.frame + count
        self.wait(lambda: self.frame >= until, count + 1, "%d frames" % count)

    def wait_line(self, pattern, since, frames, what):
        """The first line from since on that matches pattern, once there is one."""
        regex = re.compile(pattern)
        at = [since]

        def found():
            while at[0] < len(self.lines):
                match = regex.search(self.lines[at[0]])
                at[0] += 1
                if match:
                    return match
            return None
        return self.wait(found, frames, "%s (/%s/)" % (what, pattern))

    def wait_state(self, name, since, frames, what):
        return self.wait_line(r"State: %s \(\d+\) at frame (\d+)" % name, since, frames, what)

    def wait_screen(self, name, shown, since, frames, what):
        return self.wait_line(r"Screen: %s %s " % (name, "shown" if shown else "hidden"), since, frames, what)

    def seen(self, pattern, since=0):
        self._take()
        regex = re.compile(pattern)
        return any(regex.search(line) for line in self.lines[since:])

    def last_match(self, pattern, since=0):
        """The match of pattern in the last line from since on that has one, or None."""
        self._take()
        regex = re.compile(pattern)
        for line in reversed(self.lines[since:]):
            match = regex.search(line)
            if match:
                return match
        return None

    def last(self, kind, since=0):
        """The match of the last trace line of a kind (TRACE) from since on, or None."""
        self._take()
        regex = TRACE_RE[kind]
        for line in reversed(self.lines[since:]):
            if line.startswith("Trace: "):
                match = regex.search(line)
                if match:
                    return match
        return None

    def screen_shown(self, name, since=0):
        """Whether the screen's last line from since on says it shows."""
        match = self.last_match(r"Screen: %s (shown|hidden) " % name, since)
        return bool(match) and match.group(1) == "shown"

    # -------------------------------------------------------- what the trace says

    def leader(self):
        """((x, y, z), focus) of the last leader line, or None; a place that is no finite
        number fails the step."""
        match = self.last("leader")
        if not match:
            return None
        try:
            place = tuple(float(match.group(i)) for i in (2, 3, 4))
        except ValueError:
            raise StepFailed("the leader's place is not a number: %s" % match.group(0))
        if not all(math.isfinite(v) for v in place):
            raise StepFailed("the leader's place is not finite: %s" % match.group(0))
        return place, match.group(7)

    def fighters(self):
        """{slot: Fighter} of the last traced battle frame."""
        self._take()
        frame, found = None, {}
        for line in reversed(self.lines):
            if not line.startswith("Trace: frame "):
                continue
            match = TRACE_RE["fighter"].search(line)
            if not match:
                if frame is not None and TRACE_RE["frame"].search(line):
                    break
                continue
            frame = frame or match.group(1)
            if match.group(1) != frame:
                break
            fighter = Fighter(match)
            found[fighter.slot] = fighter
        return found

    def holdings(self, since=0):
        match = self.last("holdings", since)
        return parse_holdings(match) if match else None

    def party(self, since=0):
        """(members in order, leader) of the last party line, or None."""
        match = self.last("party", since)
        return (match.group(2).split(), match.group(3)) if match else None

    def npc_place(self, name):
        """Where a field character stands by the last npcs line, or None."""
        match = self.last("npcs")
        if not match:
            return None
        cells = match.group(2).split()
        for i in range(0, len(cells) - 2, 3):
            if cells[i] == name:
                return int(cells[i + 1]), int(cells[i + 2])
        return None

    # -------------------------------------------------------- the window

    def xdo(self, *args):
        """One xdotool command, then a question to the X server on the same connection: once its
        answer is back the server has sent the game what the command made (the round trip), so
        the frame granted next takes it."""
        subprocess.run(["xdotool"] + [str(a) for a in args] + ["getmouselocation"], check=True, timeout=30,
                       env=dict(os.environ, DISPLAY=self.display), stdout=subprocess.PIPE)

    def find_window(self, frames):
        def found():
            ids = subprocess.run(["xdotool", "search", "--name", "Kestrel Vow"],
                                 env=dict(os.environ, DISPLAY=self.display),
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.split()
            if ids:
                self.window = ids[0].decode()
            return bool(ids)
        self.wait(found, frames, "the game's window")

    def _input(self, kind, point, what):
        """Plays frames until the game has taken the input (its "Input:" line) from now on."""
        since = self.mark()
        pattern = r"^Input: %s " % kind + (r"%d %d " % point if point else "")
        self.wait_line(pattern, since, 2 * SECOND, what)

    def _move(self, point):
        point = (int(point[0]), int(point[1]))
        if point == self.pointer:
            return
        self.xdo("mousemove", "--window", self.window, point[0], point[1])
        self.pointer = point
        # A finger that is down moves: the game takes it as a move.
        if self.held:
            self._input("move", point, "the move to %s" % (point,))

    def press(self, point):
        self._move(point)
        self.xdo("mousedown", 1)
        self.held = True
        self._input("touch", self.pointer, "the touch at %s" % (self.pointer,))

    def release(self, wait=True):
        """Lifts the finger; one that was down is waited for in the game's input lines."""
        self.xdo("mouseup", 1)
        was, self.held = self.held, False
        if was and wait:
            self._input("release", None, "the release")

    def tap(self, point, hold=2):
        """A finger down on a point for hold frames of the game, then lifted for a frame."""
        self.press(point)
        self.wait_frames(hold)
        self.release()
        self.wait_frames(1)

    def tap_for(self, point, pattern, what, frames=3 * SECOND, taps=1):
        """Taps a point and waits for a log line after the tap; a tap that shows nothing within
        frames is a dropped tap, and past taps of them the step fails."""
        for count in range(1, taps + 1):
            since = self.mark()
            self.tap(point)
            try:
                return self.wait_line(pattern, since, frames, what)
            except StepFailed:
                if count == taps:
                    raise StepFailed("%s: %d taps on %s and no /%s/ within %d frames of each" %
                                     (what, taps, point, pattern, frames))

    def drag(self, start, end, hold, steps=8):
        """A finger down at start, moved to end a frame a step, held there for hold frames, lifted."""
        self.press(start)
        for i in range(1, steps + 1):
            self._move((start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps))
            self.wait_frames(1)
        self.wait_frames(hold)
        self.release()

    def point_at(self, point):
        """Moves the pointer (a finger that is down moves with it)."""
        self._move(point)

    def shot(self, what):
        """The game's screenshot of its next frame (SIGUSR1 with --shots)."""
        since = self.mark()
        self.proc.send_signal(signal.SIGUSR1)
        return self.wait_line(LOG["shot"], since, 5 * SECOND, what).group(1)

    def glance(self, what):
        """The next frame's pixels, read and let go (a look that need not be kept)."""
        path = self.shot(what)
        image = frame_image(path)
        image.load()
        os.remove(path)
        return image

    def close(self, timeout):
        # The end of its input lets the game run free to its way out.
        try:
            self.proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        if self.proc.poll() is None:
            # SDL turns SIGTERM into its quit event: the game's own way out.
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.reader.join(10)
        self._take()
        self.log.close()
        return self.proc.returncode


# ---------------------------------------------------------------- screenshots

def frame_image(path):
    """A kept frame's pixels: a frame already read (glance) is taken as it is."""
    from PIL import Image
    if isinstance(path, Image.Image):
        return path
    return Image.open(path).convert("RGB")


def frame_name(path):
    return os.path.basename(path) if isinstance(path, str) else "the frame looked at"


def near_colour(p, colour, within):
    return all(abs(a - b) <= within for a, b in zip(p, colour))


def count_colour(path, box, colour, within=40):
    """Pixels near a colour inside a box of a kept frame."""
    return sum(1 for p in frame_image(path).crop(box).getdata() if near_colour(p, colour, within))


def probe_colour(path, box, colour, least, what, within=40):
    """At least least pixels near the colour inside the box: what has it is drawn there."""
    count = count_colour(path, box, colour, within)
    if count < least:
        raise StepFailed("%s: %d pixels of %s in %s of %s" % (what, count, colour, box, os.path.basename(path)))
    return count


def probe_text(path, box, what):
    """A text region is not blank: it holds light glyph pixels on its panel."""
    light = sum(1 for p in frame_image(path).crop(box).getdata() if min(p) >= 200)
    if light < 30:
        raise StepFailed("%s: the text region %s of %s is blank" % (what, box, os.path.basename(path)))


def probe_bright(path, box, what):
    """A text region in a colour of its own is not blank: it holds bright glyph pixels."""
    if sum(1 for p in frame_image(path).crop(box).getdata() if sum(p) >= 500) < 30:
        raise StepFailed("%s: the text region %s of %s is blank" % (what, box, os.path.basename(path)))


def differs(first, second, box, least=20):
    """Whether two kept frames differ inside a box."""
    a, b = frame_image(first).crop(box), frame_image(second).crop(box)
    return sum(1 for p, q in zip(a.getdata(), b.getdata()) if p != q) > least


# The level's clear colour (level loading): a frame of it alone shows no field.
CLEAR_COLOUR = (150, 90, 50)
# Each leader's tunic as drawn (content/models/make_models.py), and where the field camera shows
# the leader: whole in the middle of the frame, a little below its centre.
TUNICS = {"zadozod": (51, 89, 204), "lysty": (204, 51, 89)}
LEADER_BOX = (362, 180, 662, 460)
LEADER_PIXELS = 200


def probe_field(path, what, leader="zadozod"):
    """The frame shows the field, not the flat clear colour; something of its own stands in the
    middle, and it is the leader: his tunic's colour shows there."""
    image = frame_image(path)
    pixels = list(image.getdata())
    clear = sum(1 for p in pixels if near_colour(p, CLEAR_COLOUR, 3))
    if clear > len(pixels) // 2:
        raise StepFailed("%s: the frame is the clear colour (%d of %d pixels)" % (what, clear, len(pixels)))
    ground = set(image.crop((0, 0, WIDTH, 60)).getdata()) | set(image.crop((0, 360, 300, 420)).getdata())
    own = sum(1 for p in image.crop((WIDTH // 2 - 60, 180, WIDTH // 2 + 60, HEIGHT)).getdata() if p not in ground)
    if own < 400:
        raise StepFailed("%s: nothing stands in the middle of the field (%d pixels of its own)" % (what, own))
    probe_colour(path, LEADER_BOX, TUNICS[leader], LEADER_PIXELS, "%s: %s drawn in the middle" % (what, leader))


# ---------------------------------------------------------------- what the frame shows

# The plates the movies draw their buttons on (content/menus/*.txt), as drawn: the blue of most
# buttons and its lighter blue under the pointer, the red of a "no", the slate of the field
# HUD's buttons, the brown of the rider's OFF.
PLATES = [(46, 84, 140), (86, 124, 180), (90, 60, 60), (47, 60, 86), (120, 84, 40)]
# The game draws its texts in DejaVu Sans (cmake/modules/fonts.cmake): a label is read by
# comparing its glyphs with the same text drawn by PIL in the same face.
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def plates(image, box=None, step=3, least=(36, 20), colours=PLATES):
    """The rectangles (x0, y0, x1, y1) of button plates in an image (or a box of it): the
    connected areas of a plate colour, sampled every step pixels, at least least in size."""
    x0, y0, x1, y1 = box or (0, 0) + image.size
    px = image.load()
    on = set()
    for y in range(y0, y1, step):
        for x in range(x0, x1, step):
            p = px[x, y]
            if any(near_colour(p, c, 6) for c in colours):
                on.add((x, y))
    found = []
    while on:
        start = on.pop()
        todo, cells = [start], [start]
        while todo:
            x, y = todo.pop()
            for n in ((x + step, y), (x - step, y), (x, y + step), (x, y - step)):
                if n in on:
                    on.remove(n)
                    todo.append(n)
                    cells.append(n)
        xs, ys = [c[0] for c in cells], [c[1] for c in cells]
        rect = (min(xs), min(ys), max(xs) + step, max(ys) + step)
        area = (rect[2] - rect[0]) * (rect[3] - rect[1]) / (step * step)
        if rect[2] - rect[0] >= least[0] and rect[3] - rect[1] >= least[1] and len(cells) > 0.6 * area:
            found.append(rect)
    return sorted(found, key=lambda r: (r[1], r[0]))


def glyph_mask(image, rect, light=170):
    """The light pixels inside rect, trimmed to their bounding box: (width, height, set of
    (x, y)), or None when it holds none."""
    px = image.load()
    # Inside its edge: what shows beside a plate is not its label.
    x0, y0, x1, y1 = rect[0] + 4, rect[1] + 4, rect[2] - 4, rect[3] - 4
    points = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if min(px[x, y]) >= light]
    if len(points) < 8:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, {(x - min(xs), y - min(ys)) for x, y in points})


_drawn_labels = {}


def drawn_label(text):
    """text drawn in the game's face, large, trimmed to its glyphs: a greyscale image."""
    if text not in _drawn_labels:
        from PIL import Image, ImageDraw, ImageFont
        font = ImageFont.truetype(LABEL_FONT, 48)
        image = Image.new("L", (48 * (len(text) + 2), 96), 0)
        ImageDraw.Draw(image).text((24, 12), text, font=font, fill=255)
        _drawn_labels[text] = image.crop(image.getbbox()) if image.getbbox() else None
    return _drawn_labels[text]


def grown(points):
    return {(x + dx, y + dy) for x, y in points for dx in (-1, 0, 1) for dy in (-1, 0, 1)}


def label_score(mask, text):
    """How well a plate's glyphs read as text, drawn at their size: the share of each one's
    pixels that fall on or beside the other's (1: the same), 0 when their proportions differ."""
    drawn = drawn_label(text)
    if not mask or not drawn:
        return 0.0
    width, height, points = mask
    if not 0.75 < (width / height) / (drawn.size[0] / drawn.size[1]) < 1.33:
        return 0.0
    from PIL import Image
    scaled = drawn.resize((width, height), Image.BILINEAR).load()
    want = {(x, y) for y in range(height) for x in range(width) if scaled[x, y] >= 110}
    if not want:
        return 0.0
    return (len(points & grown(want)) + len(want & grown(points))) / (len(points) + len(want))


def find_button(path, label, box=None, least=0.88, light=170):
    """The centre of the button whose plate reads label in a kept frame (the best of them), as a
    person finds it; a frame where none reads so fails the step with what the plates hold."""
    image = frame_image(path)
    scored = sorted(((label_score(glyph_mask(image, rect, light), label), rect) for rect in plates(image, box)),
                    reverse=True)
    best = scored[0] if scored else (0.0, None)
    if best[0] < least:
        raise StepFailed("no button reads %r in %s (%d plates, best %.2f at %s)" %
                         (label, frame_name(path), len(scored), best[0], best[1]))
    rect = best[1]
    return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)


def tap_button(s, label, pattern, what, box=None, frames=3 * SECOND, appear=0):
    """Finds the button that reads label in the next frame and taps it: a log line of pattern
    follows (a tap that shows nothing fails). Returns the match. With appear, the button may
    take up to that many frames to show: a person looks again every few frames."""
    game = s.game
    waited = 0
    while True:
        try:
            point = find_button(game.shot(what), label, box)
            break
        except StepFailed:
            if waited >= appear:
                raise
            game.wait_frames(5)
            waited += 5
    return game.tap_for(point, pattern, "%s (%r at %s)" % (what, label, point), frames)


ARROW_COLOUR = (255, 230, 51)
# Yellow pixels this close (in the sampled grid) are of one patch: the arrow's head and shaft.
ARROW_REACH = range(-16, 17, 2)


def is_arrow(p):
    """The guide arrow's yellow (content/models/make_models.py), which is drawn unlit; the chests'
    brass is darker."""
    return near_colour(p, ARROW_COLOUR, 24)


def largest_patch(points, reach=ARROW_REACH):
    """The largest patch of sampled points (those within reach of each other)."""
    left, patches = set(points), []
    while left:
        todo = [left.pop()]
        patch = list(todo)
        while todo:
            x, y = todo.pop()
            for n in [(x + dx, y + dy) for dx in reach for dy in reach]:
                if n in left:
                    left.remove(n)
                    todo.append(n)
                    patch.append(n)
        patches.append(patch)
    return max(patches, key=len) if patches else []


def leader_feet(px, leader="zadozod"):
    """Where the leader's feet stand in the frame and his tunic's height there, or None: his feet
    are below his tunic by about two of its heights."""
    x0, y0, x1, y1 = LEADER_BOX
    # His tunic is drawn in its one colour; the save stone's slab is of nearly the same blue.
    tunic = largest_patch([(x, y) for y in range(y0, y1, 2) for x in range(x0, x1, 2)
                           if near_colour(px[x, y], TUNICS[leader], 8)])
    if len(tunic) < 10:
        return None
    xs, ys = [p[0] for p in tunic], [p[1] for p in tunic]
    height = max(ys) - min(ys)
    return (sum(xs) / len(xs), max(ys) + 2.0 * height), height


def arrow_heading(path, leader="zadozod"):
    """The screen direction (radians, y down) from the leader's feet to the guide arrow that
    lies flat just before them, or None. Seen from behind him, his legs cut its head in two:
    the yellow on both sides of them, as near each other as his legs are wide, is one arrow,
    and the way it leads is read from where it lies."""
    image = frame_image(path)
    px = image.load()
    feet = leader_feet(px, leader)
    if feet is None:
        return None
    (fx, fy), height = feet
    # Near his feet only: the arrow lies within about his height of them.
    box = (max(0, int(fx - 2 * height)), max(60, int(fy - 2 * height)),
           min(WIDTH, int(fx + 2 * height)), min(HEIGHT, int(fy + 2 * height)))
    points = [(x, y) for y in range(box[1] & ~1, box[3], 2) for x in range(box[0] & ~1, box[2], 2)
              if is_arrow(px[x, y])]
    gap = max(16, int(0.8 * height)) & ~1
    points = largest_patch(points, range(-gap, gap + 1, 2))
    if len(points) < 10:
        return None
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    return math.atan2(cy - fy, cx - fx)


def find_arrow(path, box=(0, 60, WIDTH, HEIGHT)):
    """The guide arrow in a kept frame, out of the HUD's corners: (pixels, centre, screen
    direction of its long axis in radians or None), or None when it is not drawn."""
    image = frame_image(path)
    px = image.load()
    points = [(x, y) for y in range(box[1], box[3], 2) for x in range(box[0], box[2], 2) if is_arrow(px[x, y])]
    # The arrow is the largest yellow patch (a ring of the same yellow marks what is in reach).
    points = largest_patch(points)
    if len(points) < 10:
        return None
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    sxx = sum((p[0] - cx) ** 2 for p in points)
    syy = sum((p[1] - cy) ** 2 for p in points)
    sxy = sum((p[0] - cx) * (p[1] - cy) for p in points)
    axis = 0.5 * math.atan2(2 * sxy, sxx - syy)
    # Its head is its widest part, on the tip's side of its middle.
    along = [(p[0] - cx) * math.cos(axis) + (p[1] - cy) * math.sin(axis) for p in points]
    across = [-(p[0] - cx) * math.sin(axis) + (p[1] - cy) * math.cos(axis) for p in points]
    low, high = min(along), max(along)
    bins = {}
    for a, c in zip(along, across):
        k = int((a - low) * 10 / (high - low + 1))
        bins.setdefault(k, []).append(c)
    widest = max(bins, key=lambda k: max(bins[k]) - min(bins[k]))
    if low + (widest + 0.5) * (high - low + 1) / 10 < (low + high) / 2:
        axis += math.pi
    axis = math.atan2(math.sin(axis), math.cos(axis))
    return len(points) * 4, (cx, cy), axis


# The save page's auto-save slot, dimmed where it cannot be picked (the save page).
DIMMED_SLOT = (31, 53, 88)


def slot_points(path, what, least=4):
    """The centres of the save page's slots in a kept frame, top down, the auto-save's first
    (dimmed or not): its widest plates."""
    rects = [r for r in plates(frame_image(path), colours=PLATES + [DIMMED_SLOT]) if r[2] - r[0] >= WIDTH // 2]
    if len(rects) < least:
        raise StepFailed("%s: %d slots in %s" % (what, len(rects), os.path.basename(path)))
    return [((r[0] + r[2]) // 2, (r[1] + r[3]) // 2) for r in rects]


def probe_arrow(path, what):
    """The guide arrow is drawn in the frame: its place and direction."""
    found = find_arrow(path)
    if not found:
        raise StepFailed("%s: no guide arrow in %s" % (what, os.path.basename(path)))
    return found


# ---------------------------------------------------------------- the battle HUD in the frame

def hud_box(x, y, w, h):
    """A box of the battle HUD's 480x320 layout (content/menus/battle_ipad.txt) on the screen."""
    sx, sy = WIDTH / 480, HEIGHT / 320
    return (int(x * sx), int(y * sy), int((x + w) * sx), int((y + h) * sy))


# The action gauge of the member the commands are for: its fill spans the bar once full.
GAUGE_BOX = hud_box(4, 212, 80, 12)
GAUGE_FILL = (90, 190, 255)
# The member the commands are for: a yellow frame round its panel (the party panels stand one
# under the other at the bottom right), and its name on the panel.
ACTING_FRAME = (255, 210, 60)
PANELS = 3


def panel_frame_box(place):
    """The left edge of the yellow frame as it stands round the panel of place."""
    return hud_box(327, 229 + 29 * place, 3, 34)


def panel_name_box(place):
    x0, y0, x1, y1 = hud_box(332, 232 + 29 * place, 70, 14)
    return (x0 - 4, y0 - 4, x1 + 4, y1 + 4)


# The target buttons' red plates over the scene (each by the fighter it names), and the band
# they stand in.
TARGET_PLATE = (120, 40, 40)
TARGET_BAND = hud_box(0, 0, 480, 208)
# The monsters' bodies as drawn (content/models/make_models.py, drawn unlit): the wolf's fur,
# the boar's bristles.
MONSTER_COLOURS = {"wolf": (115, 115, 128), "boar": (102, 66, 36)}
# A patch of a body smaller than this (sampled pixels) is a glimpse, not a body to tap.
BODY_LEAST = 12


def gauge_full(frame):
    """Whether the action gauge shows full: its fill reaches the bar's right end and spans it."""
    image = frame_image(frame)
    px = image.load()
    x0, y0, x1, y1 = GAUGE_BOX
    mid = (y0 + y1) // 2
    row = [near_colour(px[x, mid], GAUGE_FILL, 8) for x in range(x0 + 2, x1 - 1)]
    return all(row)


def acting_member(frame, names, least=0.65, margin=0.15):
    """Which of names the HUD marks as the member the commands are for: the name on the panel
    the yellow frame stands round, read against the game's face; None when no panel is framed
    or its name reads as none of them (or as two alike)."""
    image = frame_image(frame)
    lit = [(count_colour(image, panel_frame_box(place), ACTING_FRAME, 10), place) for place in range(PANELS)]
    count, place = max(lit)
    if count < 100:
        return None
    mask = glyph_mask(image, panel_name_box(place))
    scored = sorted(((label_score(mask, name), name) for name in names), reverse=True) + [(0.0, None)]
    if scored[0][0] < least or scored[0][0] - scored[1][0] < margin:
        return None
    return scored[0][1]


def limit_full(frame, place):
    """Whether the panel of place reads its limit gauge full ("Limit 100" in its yellow)."""
    image = frame_image(frame)
    px = image.load()
    x0, y0, x1, y1 = hud_box(332, 246 + 29 * place, 52, 14)
    # The panel is dark: its yellow text stands out by its red.
    points = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if px[x, y][0] >= 120 and px[x, y][2] < px[x, y][0] - 60]
    if len(points) < 8:
        return False
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    mask = (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, {(x - min(xs), y - min(ys)) for x, y in points})
    return label_score(mask, "Limit 100") >= 0.9


def target_plates(frame):
    """The target buttons' plates shown in the frame."""
    return plates(frame_image(frame), TARGET_BAND, colours=[TARGET_PLATE])


# The light of the battle HUD's small labels: their thin strokes blend with the plate.
SMALL_LIGHT = 120


def read_plates(frame, labels, rects, least=0.85):
    """What each plate of rects reads of labels (the best, or None), with its centre, left to right."""
    image = frame_image(frame)
    read = []
    for rect in sorted(rects):
        mask = glyph_mask(image, rect, SMALL_LIGHT)
        score, label = max((label_score(mask, text), text) for text in labels)
        read.append((label if score >= least else None, ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)))
    return read


def monster_bodies(frame):
    """The centres of the monsters' bodies in the frame, left to right: the patches of their
    colours off the HUD's buttons, panels and target plates, each at least BODY_LEAST samples."""
    image = frame_image(frame)
    px = image.load()
    covered = target_plates(image)
    points = [(x, y) for y in range(0, HEIGHT, 2) for x in range(0, WIDTH, 2)
              if any(near_colour(px[x, y], c, 4) for c in MONSTER_COLOURS.values())
              and not on_battle_hud(x, y) and not any(r[0] <= x < r[2] and r[1] <= y < r[3] for r in covered)]
    bodies = []
    left = set(points)
    while left:
        todo = [left.pop()]
        patch = list(todo)
        while todo:
            x, y = todo.pop()
            for n in [(x + dx, y + dy) for dx in (-4, -2, 0, 2, 4) for dy in (-4, -2, 0, 2, 4)]:
                if n in left:
                    left.remove(n)
                    todo.append(n)
                    patch.append(n)
        if len(patch) >= BODY_LEAST:
            # The sample nearest the patch's middle: a point on the body itself.
            cx = sum(p[0] for p in patch) / len(patch)
            cy = sum(p[1] for p in patch) / len(patch)
            bodies.append(min(patch, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2))
    return sorted(bodies)


# ---------------------------------------------------------------- files

# The save slot header: version, level name, place (3 x i32), direction (2 x f32), play time (ms).
HEADER_VERSION, HEADER_LEVEL, HEADER_PLACE, HEADER_TIME = 0, 8, 40, 236


def read_header(path):
    """(version, level, (x, y, z), play time) of a save slot file."""
    with open(path, "rb") as f:
        data = f.read(776)
    if len(data) < 776:
        raise StepFailed("%s is shorter than its header" % path)
    version = struct.unpack_from("<I", data, HEADER_VERSION)[0]
    level = data[HEADER_LEVEL:HEADER_LEVEL + 32].split(b"\0")[0].decode()
    place = struct.unpack_from("<iii", data, HEADER_PLACE)
    return version, level, place, struct.unpack_from("<I", data, HEADER_TIME)[0]


def slot_path(run, slot):
    return os.path.join(run, "data", "KVSave_%d.sav" % slot)


def levels_present(asset_dir, levels):
    return all(os.path.isfile(os.path.join(asset_dir, "data", "3d", "map", name + ".bdae")) for name in levels)


def prepare_run_dir(out, asset_dir):
    """A fresh run folder: the build's asset folder linked in, nothing saved yet."""
    run = os.path.join(out, "run")
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(os.path.join(run, "app", "native"))
    os.symlink(os.path.abspath(asset_dir), os.path.join(run, "app", "native", "data"))
    os.makedirs(os.path.join(run, "data"))
    return run


# ---------------------------------------------------------------- a path's run

class Session:
    """One path's run: its options, its record of steps, a fresh run folder, its display and the
    game; values steps hand on to later ones are kept in data."""

    def __init__(self, args):
        self.args = args
        self.results = []
        self.shots = os.path.join(args.out, "shots")
        self.run = prepare_run_dir(args.out, args.assets)
        self.display = None
        self.game = None
        self.starts = 0
        self.data = {}
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)

    def start_game(self):
        """A new game process (the first, or one after a quit) on the path's display."""
        self.starts += 1
        suffix = "" if self.starts == 1 else str(self.starts)
        shots = os.path.join(self.args.out, "game_shots" + suffix)
        shutil.rmtree(shots, ignore_errors=True)
        self.game = Game(self.args.game, self.run, shots, self.display.display,
                         os.path.join(self.args.out, "game%d.log" % self.starts), self.args.seed, self.args.fixed_step)
        return self.game

    def keep(self, label, what):
        """The next frame, kept as shots/NN_label.png."""
        path = self.game.shot(what)
        kept = os.path.join(self.shots, "%02d_%s.png" % (len(self.results) + 1, label))
        shutil.copyfile(path, kept)
        return kept

    def keep_until(self, label, what, probe, frames):
        """Keeps the frame, again a second later while probe(shot) raises StepFailed, for at
        most frames: for what comes in over a few frames (a movie's buttons, a camera easing)."""
        game = self.game
        start = game.frame
        while True:
            shot = self.keep(label, what)
            try:
                probe(shot)
                return shot
            except StepFailed:
                if game.frame - start > frames:
                    raise
                game.wait_frames(SECOND)


def path_arguments(seed, description):
    """The options of every path: the game, the asset folder, the output folder, the seed and
    the step (the path's defaults, which its steps are written for)."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--game", required=True)
    parser.add_argument("--assets", required=True, help="the build's asset folder run/app/native/data")
    parser.add_argument("--out", required=True, help="a folder under the build tree for the run and the shots")
    parser.add_argument("--seed", type=int, default=seed, help="the game's seed (default %(default)s)")
    parser.add_argument("--fixed-step", type=int, default=FRAME_MS, help="the game's step a frame in ms")
    parser.add_argument("--without-field", action="store_true",
                        help="only the title, menu, save and load steps, where a path offers that")
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.assets = os.path.abspath(args.assets)
    args.out = os.path.abspath(args.out)
    return args


def run_path(label, seed, levels, make_steps, description=""):
    """Runs a path: its named steps (make_steps(session, args) gives (name, body(session))
    pairs) in order, with one game started before the first; the first failure stops the path
    and the later steps are listed as stopped. Returns the exit status: 0, 1, or SKIP while a
    level is missing."""
    args = path_arguments(seed, description)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("%s is missing: run tools/setup" % tool)
            return 1
    if not levels_present(args.assets, levels):
        print("%s: the levels %s are not all in the asset folder" % ("FAIL (CI=true)" if IN_CI else "SKIP", levels))
        return SKIP
    os.makedirs(args.out, exist_ok=True)
    session = Session(args)
    session.display = Xvfb()
    steps = make_steps(session, args)
    status = 0
    began = time.monotonic()
    try:
        session.start_game()
        for name, body in steps:
            try:
                detail = body(session)
            except StepFailed as failed:
                session.results.append((name, "FAIL", str(failed)))
                status = 1
                break
            session.results.append((name, "pass", detail or ""))
            print("step %-32s pass %s" % (name, detail or ""), flush=True)
    finally:
        if session.game and session.game.proc.poll() is None:
            try:
                session.game.release(wait=False)
            except subprocess.SubprocessError:
                pass
            session.game.close(30)
        session.display.close()
    done = {name for name, _, _ in session.results}
    for name, _ in steps:
        if name not in done:
            session.results.append((name, "STOP", "after a failure"))
    print("\n%s with seed %d, %d ms a frame (logs and shots in %s, %.0f s):" %
          (label, args.seed, args.fixed_step, args.out, time.monotonic() - began))
    for name, result, detail in session.results:
        print("  %-32s %-4s %s" % (name, result, detail))
    return status


# ---------------------------------------------------------------- walks

STICK_CENTRE = (151, 465)
STICK_REACH = 70
# Closer than this to where it goes, the walk steps rather than holds the stick, a frame of a
# step for each STEP_REACH of the way left.
WALK_NEAR = 350
STEP_REACH = 25


def settle(game, frames=5 * SECOND):
    """Waits until two leader lines in a row show the leader at the same place."""
    seen = []

    def standing():
        now = game.leader()
        if not now:
            return False
        if seen and seen[-1] == now[0]:
            return True
        seen.append(now[0])
        return False
    mark = [game.mark()]

    def new_line_standing():
        # Only a new leader line counts: the same place twice in two frames.
        if game.mark() == mark[0]:
            return False
        mark[0] = game.mark()
        return standing()
    try:
        game.wait(new_line_standing, frames, "the leader comes to a stand")
    except StepFailed:
        pass


# A walk whose leader, the stick held, moves less than this in STUCK_FRAMES is held by something
# in its way: it fails there and says where, rather than pushing on to its time limit.
STUCK_FRAMES = 4 * SECOND
STUCK_REACH = 30
# Before it fails, a held walk steps aside this many times (the first half to one side, then to
# the other), the stick pushed square to its way for this many frames each.
SIDESTEPS = 4
SIDESTEP_FRAMES = SECOND


# The target of a walk that follows the guide arrow in the frame, and the looks in a row that
# may miss it before the walk fails.
ARROW = "the guide arrow"
ARROW_LOST = 4


def walk(s, target, done, what, frames=60 * SECOND, stand=True, into_battle=False):
    """Steers the stick towards the world point (or the point target() gives each frame, or the
    way the guide arrow points in the frame, target ARROW) until
    done(place, focus) holds with the leader standing; the stick is aimed through the camera's
    heading (the stick's up is where the camera looks). Far from the point the stick is held;
    near it, it is pushed a frame or two at a time, so that the leader stops there rather than
    walking past. A battle that begins on the way, up to the moment the leader stands, is an
    encounter: meet_encounter fights it, once a walk, and the walk goes on (a second one fails
    the walk). A walk into a battle (into_battle) ends as soon as one loads, and a walk to what
    is no place (stand False: a link) as soon as done holds.
    Returns (place, focus) where it ended."""
    game = s.game
    held = False
    cx, cy = STICK_CENTRE
    met = [0]
    # The walk's frames count from its start, and again from the end of its encounter.
    start = [game.frame]
    moved = [game.frame, None]
    # The looks in a row that found no arrow, and the way it showed last.
    lost = [0, None]
    # The steps aside taken from something in the way, and the stick's last push.
    aside = [0, None]

    def battle():
        """Whether a battle loaded: the walk's end (into_battle), or its encounter, fought."""
        if game.unmet_battle() is None:
            return False
        if into_battle:
            return True
        if met[0]:
            raise StepFailed("%s: a second battle began on the way" % what)
        met[0] += 1
        meet_encounter(s, what)
        start[0] = moved[0] = game.frame
        return False
    try:
        while True:
            if game.frame - start[0] > frames:
                raise StepFailed("%s: the leader did not get there within %d frames (last trace %s)" %
                                 (what, frames, game.leader()))
            if game.unmet_battle() is not None:
                if held:
                    game.release()
                    held = False
                if battle():
                    return game.leader()
                continue
            now = game.leader()
            if now and done(now[0], now[1]):
                if held:
                    game.release()
                    held = False
                if not stand:
                    return now
                settle(game)
                now = game.leader()
                # A wolf that reaches the leader as he comes to a stand starts its battle then.
                if game.unmet_battle() is None and done(now[0], now[1]):
                    return now
                continue
            if not now:
                game.wait_frames(1)
                continue
            (x, y, _), _ = now
            if moved[1] is None or math.hypot(x - moved[1][0], y - moved[1][1]) > STUCK_REACH:
                moved[:] = [game.frame, (x, y)]
            elif game.frame - moved[0] > STUCK_FRAMES and aside[0] < SIDESTEPS and aside[1] is not None:
                # Held by a body in his way (a post, a villager): a person steps aside, to
                # one side (and, held again, to the other), and walks on.
                dx, dy = aside[1][0] - cx, aside[1][1] - cy
                sign = 1 if aside[0] < SIDESTEPS // 2 else -1
                if not held:
                    game.press((cx, cy))
                    held = True
                game.point_at((int(cx - sign * dy), int(cy + sign * dx)))
                game.wait_frames(SIDESTEP_FRAMES)
                aside[0] += 1
                moved[:] = [game.frame, None]
                continue
            elif game.frame - moved[0] > STUCK_FRAMES:
                raise StepFailed("%s: the leader is held at %s (%s in front of him)" %
                                 (what, (round(x), round(y)), now[1]))
            if target is ARROW:
                # The stick pushed the way the arrow at his feet points on the screen.
                way = arrow_heading(game.shot("%s: the guide arrow" % what), (game.party() or ([], "zadozod"))[1])
                if way is None and lost[0] < ARROW_LOST and lost[1] is not None:
                    # Hidden a moment (the stall's awning passes before the camera): the walk
                    # keeps the way it went.
                    lost[0] += 1
                    way = lost[1]
                elif way is None:
                    raise StepFailed("%s: no guide arrow before the leader in the frame at %s" % (what, (round(x), round(y))))
                else:
                    lost[:] = [0, way]
                goal = None
                point = (int(cx + STICK_REACH * math.cos(way)), int(cy + STICK_REACH * math.sin(way)))
                close = False
            else:
                # A target that walks (a villager on his way) is aimed at where it stands now.
                goal = target() if callable(target) else target
                wanted = math.atan2(goal[1] - y, goal[0] - x)
                camera = game.last("camera")
                heading = math.atan2(float(camera.group(6)), float(camera.group(5))) if camera else math.pi / 2
                stick = wanted - heading + math.pi / 2
                point = (int(cx + STICK_REACH * math.cos(stick)), int(cy - STICK_REACH * math.sin(stick)))
                close = math.hypot(goal[0] - x, goal[1] - y) < WALK_NEAR
            if not held:
                game.press((cx, cy))
                held = True
            game.point_at(point)
            aside[1] = point
            if close:
                # One short step, its length by the way left (the leader gathers speed over his
                # first frames), then a look at where it ended once the leader stands.
                for _ in range(max(3, min(10, int(math.hypot(goal[0] - x, goal[1] - y) / STEP_REACH)))):
                    game.wait_frames(1)
                    now = game.leader()
                    if game.unmet_battle() is not None or (now and done(now[0], now[1])):
                        break
                game.release()
                held = False
                settle(game)
                continue
            # Let go as soon as it is there: a late release walks the leader past a target
            # that is only in reach for a moment.
            for _ in range(8):
                game.wait_frames(1)
                now = game.leader()
                if game.unmet_battle() is not None:
                    break
                if now and (done(now[0], now[1]) or
                            (goal and math.hypot(goal[0] - now[0][0], goal[1] - now[0][1]) < WALK_NEAR)):
                    break
    finally:
        if held:
            game.release()


def near(place, point, reach):
    return math.hypot(place[0] - point[0], place[1] - point[1]) < reach


def walk_route(s, points, what, reach=110):
    """Walks through each point in turn, aiming at every one: a route that keeps clear of walls,
    pillars and the edges of doorways."""
    for point in points:
        walk(s, point, lambda place, focus, p=point: near(place, p, reach), "%s (towards %s)" % (what, point))


# ---------------------------------------------------------------- steps the paths share

# Screen points of the 1024x600 movies (content/menus/*.txt): button centres.
# Where the splash is tapped: a point the title menu leaves empty, so that a tap the game takes
# as the title comes presses none of its buttons.
SPLASH_TAP = (820, 300)
# The field's action button, lower right: it shows a plate with the act's label while something
# is in reach, by the kind of what is in reach; with nothing in reach and the hero riding, OFF.
FIELD_ACTION_BOX = (820, 400, 1024, 600)
ACTION = {"talk": "TALK", "save": "SAVE", "chest": "OPEN", "lever": "USE", "off": "OFF"}
FIELD_PAUSE = (976, 48)
DIALOG_NEXT = (512, 500)
# The battle HUD is laid out at 480x320 and drawn over the whole 1024x600 screen.
# The battle HUD's command buttons by their labels (the party mode button: the others fight by
# themselves, or wait for the player's commands).
BATTLE = {"attack": "Attack", "skill": "Skill", "party mode": "Auto"}
# The members the battle HUD may mark as the one the commands are for.
PARTY_NAMES = ("zadozod", "lysty", "taric")
# The label of the items screen's button that uses an item.
USE = "Use"
# The in-game menu's entries by their labels.
MENU = {"equipment": "Equipment", "status": "Status", "shards": "Shards", "items": "Items", "party": "Party",
        "map": "Map", "quests": "Quests", "load": "Load", "options": "Options", "help": "Help"}
SAVE_SLOT = 1
SAVE_PAD_AT = (-300, 200)
SAVE_PAD_NAME = "save1"
# The title's buttons that a new game shows, by their labels.
TITLE_LABELS = ("New Game", "Options", "Help")
# The text region of the field HUD's popup (the question above its buttons), x0, y0, x1, y1.
POPUP_TEXT = (232, 84, 792, 244)


def info_text(ok):
    """The text region, x0, y0, x1, y1, of the field HUD's information box (content/menus/
    getItem_ipad.txt), where a chest names what it gave and a completed quest what it paid, from
    the centre of its OK button: the box (420 x 150) stands wherever the leader is not, its OK
    at its foot and its text above it."""
    left, top = ok[0] - 210, ok[1] - 117
    return (left + 16, top + 10, left + 404, top + 90)


# What a person takes to read a popup before tapping its button.
READ = 2 * SECOND
# The frames a screen may take to come, a level to load, a battle to be fought.
SCREEN_FRAMES = 10 * SECOND
LOAD_FRAMES = 120 * SECOND
BATTLE_FRAMES = 240 * SECOND


def on_battle_hud(x, y):
    """Whether a screen point falls on the battle HUD's buttons and panels (a tap there would
    press them: the command panel, the gauge and the party panel along the bottom, the queue
    and the acting member's name at the top left, the pause and AI buttons at the top right)."""
    return y >= 430 or (x < 330 and y >= 390) or (x < 680 and y < 36) or (x >= 680 and y <= 120)


def to_title(s):
    """Window, splash, title: the splash screen waits for a tap once its movie runs."""
    game = s.game
    game.find_window(LOAD_FRAMES)
    game.wait_state("SPLASH", 0, LOAD_FRAMES, "the splash")
    game.wait_frames(SECOND)
    game.tap_for(SPLASH_TAP, r"State: MAIN_MENU ", "the splash's tap", taps=3)
    # The buttons come in with the menu movie's frames: the frame is kept until every label shows.
    game.wait_frames(SECOND)

    def labels(shot):
        for label in TITLE_LABELS:
            find_button(shot, label)
    return s.keep_until("title", "the title", labels, 3 * SECOND)


def new_game(s):
    game = s.game
    since = game.mark()
    tap_button(s, "New Game", r"State: LEVEL_LOADING ", "the title's new game")
    game.wait_state("FIELD", since, LOAD_FRAMES, "the field")
    # The loading screen fades out over the first field frames.
    game.wait_screen("LOADING", False, since, SCREEN_FRAMES, "the loading screen gone")
    game.wait_frames(SECOND)
    shot = s.keep("field", "the field")
    probe_field(shot, "the new game's field")
    return shot


def read_tutorial(s, since):
    """A tutorial popup that shows (from log line since on) holds the game still: a person reads
    it, then taps OK, and it goes."""
    game = s.game
    if not game.screen_shown("TUTORIAL", since):
        return False
    game.wait_frames(READ)
    # A battle's tip waits for the fight to be in view before its popup shows.
    tap_button(s, "OK", r"Screen: TUTORIAL hidden", "the tutorial's OK", appear=10 * SECOND)
    return True


def battle_button(s, command):
    """Where the battle HUD shows the command's button (BATTLE), found in the frame by its label
    the first time the battle needs it."""
    found = s.data.setdefault("battle buttons", {})
    if command not in found:
        found[command] = find_button(s.game.shot("the battle's %s button" % command), BATTLE[command], (0, 300, WIDTH, HEIGHT))
    return found[command]


# How often a battle looks at the HUD for a command that is due (a person's glance), and how
# long the trace may take to show a command taken after the tap on its target.
LOOK_FRAMES = 5
TAKEN_FRAMES = SECOND // 2


def command_taken(s, acting, what):
    """Whether the trace shows the acting member take the command within TAKEN_FRAMES: queued,
    or at it (its gauge spent)."""
    game = s.game

    def taken():
        fighter = next((f for f in game.fighters().values() if f.side == "party" and f.key == acting.lower()), None)
        return fighter and (fighter.queued or fighter.gauge < fighter.gauge_max)
    try:
        game.wait(taken, TAKEN_FRAMES, what)
    except StepFailed:
        return False
    took_command(s)
    return True


def took_command(s):
    """A command was given: the next is due once the gauge has been seen to empty and fill again."""
    s.data["gauge spent"] = False


def attack_body(s, pick=lambda bodies: bodies):
    """Attack, then a tap on a monster's body in the frame (pick orders the bodies found, left
    to right): a body that takes no tap (one that has fallen) is passed for the next. Whether
    the command was taken."""
    game = s.game
    acting = s.data.get("acting", "Zadozod")
    game.tap(battle_button(s, "attack"))
    game.wait_frames(SECOND // 2)
    for body in pick(monster_bodies(game.glance("the monsters to attack"))):
        game.tap(body)
        if command_taken(s, acting, "the attack on the body at %s" % (body,)):
            game.wait_frames(SECOND // 2)
            return True
    return False


def attack_first_enemy(s):
    """Attack on the first monster standing from the left of the frame."""
    attack_body(s)


def command_due_for(s, names=None, what="a command"):
    """The member the HUD asks a command for (one of names, if given), else None: its gauge
    shows full, and has been seen to empty since the last command given. A look at the frame
    every LOOK_FRAMES; the frame looked at is kept as s.data["last look"]."""
    game = s.game
    if game.frame < s.data.get("next look", 0):
        return None
    s.data["next look"] = game.frame + LOOK_FRAMES
    frame = s.data["last look"] = game.glance("%s: the battle HUD" % what)
    if not gauge_full(frame):
        s.data["gauge spent"] = True
        return None
    if not s.data.get("gauge spent", True):
        return None
    acting = acting_member(frame, names or [name.capitalize() for name in PARTY_NAMES])
    if acting:
        s.data["acting"] = acting
    return acting


def battle_begins(s, since):
    """The battle that began after log line since: its screen and its play."""
    game = s.game
    game.wait_state("BATTLE_LOADING", since, SCREEN_FRAMES, "the battle area")
    game.take_battles()
    # The battle screen may show in the frame before the battle state begins.
    game.wait_screen("BATTLE", True, since, LOAD_FRAMES, "the battle screen")
    game.wait_state("BATTLE_PROG", since, LOAD_FRAMES, "the battle")
    game.wait_frames(SECOND)
    s.data["battle since"] = since
    s.data["battle buttons"] = {}
    s.data["next look"] = 0
    s.data["gauge spent"] = True
    return s.keep("battle", "the battle")


def win_battle(s, act=None):
    """The battle fought as a person fights it: a tutorial popup read and closed, and each time
    the HUD asks for a command (a member's panel framed, its gauge full again), act() (else
    Attack on the first monster standing), until the result screen shows. The party falling
    fails it."""
    game = s.game
    since = s.data["battle since"]
    hud = []

    def over():
        if game.seen(r"State: GAME_OVER ", since):
            raise StepFailed("the party fell")
        if game.seen(r"Screen: BATTLE_RESULT shown", since):
            return True
        read_tutorial(s, since)
        if command_due_for(s, what="the battle"):
            if not hud:
                # The HUD as the player sees it when the first command is due.
                hud.append(s.keep("battle_hud", "the battle HUD"))
            (act or attack_first_enemy)(s)
        return False
    game.wait(over, BATTLE_FRAMES, "the battle won with attack commands")
    game.wait_frames(2 * SECOND)
    return s.keep("result", "the result")


def close_notice(s, label, what):
    """A notice over the field in the field HUD's information box (what a completed quest paid)
    is read and closed with its OK, found by its label in the frame; the kept frame of the
    notice, None when the frame shows none."""
    game = s.game
    look = game.shot(what)
    try:
        find_button(look, "OK")
    except StepFailed:
        return None
    finally:
        os.remove(look)
    shot = s.keep(label, what)
    point = find_button(shot, "OK")
    probe_text(shot, info_text(point), what)
    game.wait_frames(READ)
    game.tap(point)
    game.wait_frames(SECOND)
    s.data.setdefault("notices", []).append(shot)
    return shot


def close_notices(s, label, what, least=0):
    """Up to three notices over the field, one after the other, each read and closed with its
    OK; fails when fewer than least show. The number closed."""
    closed = 0
    while closed < 3 and close_notice(s, label + ("" if closed == 0 else str(closed + 1)), what) is not None:
        closed += 1
    if closed < least:
        raise StepFailed("no notice over the field after %s" % what)
    return closed


def close_result(s, label="field_after_battle", leader="zadozod"):
    """The result screen closed: the battle ends and the field comes back with the leader; a
    notice of what a quest the battle completed paid (and one that follows it: a member who joined,
    then his quest) is read and closed first."""
    game = s.game
    since = s.data["battle since"]
    tap_button(s, "OK", r"Screen: BATTLE_RESULT hidden", "the result's close")
    game.wait_state("BATTLE_END", since, SCREEN_FRAMES, "the battle's end")
    game.wait_state("FIELD", since, LOAD_FRAMES, "back to the field")
    game.wait_frames(2 * SECOND)
    close_notices(s, label + "_notice", "a notice after the battle")
    shot = s.keep(label, "the field after the battle")
    probe_field(shot, "the field after the battle", leader)
    return shot


def meet_encounter(s, what):
    """The one way every path meets a battle it did not walk or talk into (a wolf that reached
    the leader on a walk, or as it ended): it is fought and won, and the field comes back."""
    game = s.game
    since = game.unmet_battle()
    if since is None:
        raise StepFailed("%s: no battle to meet" % what)
    battle_begins(s, since)
    win_battle(s)
    close_result(s, "field_after_encounter", (game.party() or ([], "zadozod"))[1])
    s.data["fought"] = s.data.get("fought", 0) + 1
    print("  (%s: an encounter met and won from log line %d)" % (what, since), flush=True)


def field_tap_for(s, point, pattern, what, frames=3 * SECOND):
    """A tap on the field's HUD and the log line of pattern after it. A battle that loads before
    the line (a wolf reached the leader first, the tap landed on no field) is met as an
    encounter, once, and the tap is made again; a tap that shows nothing fails."""
    game = s.game
    for _ in range(2):
        if game.unmet_battle() is not None:
            meet_encounter(s, what)
        since = game.mark()
        game.tap(point)
        found = game.wait(lambda: game.unmet_battle() is not None or game.last_match(pattern, since),
                          frames, "%s (/%s/)" % (what, pattern))
        if found is not True:
            return found, since
    raise StepFailed("%s: a second battle came before the tap's answer" % what)


def action_button(s, act, what, frames=SECOND):
    """The field's action button as it reads the act's label (ACTION), once the frame shows it;
    None when a battle loads first."""
    game = s.game
    start = game.frame
    while True:
        if game.unmet_battle() is not None:
            return None
        try:
            return find_button(game.shot(what), ACTION[act], FIELD_ACTION_BOX)
        except StepFailed:
            if game.frame - start > frames:
                raise
            game.wait_frames(SECOND // 5)


def act_at(s, at, name, pattern, what, act="talk"):
    """Walks until name is in focus and taps the action button, which reads the act's label: a
    log line of pattern follows.
    A battle that begins on the walk or before the tap's answer is met once (meet_encounter)
    and the walk and the tap follow it. at is a place or a function that gives one each frame.
    Returns (match, log line number before the tap)."""
    game = s.game
    follows = 0
    met = s.data.get("fought", 0)
    while True:
        walk(s, at, lambda place, focus: focus == name, "walk to %s" % name)
        if game.leader()[1] != name:
            # A villager who walks on may leave the reach of the action button as the leader
            # comes to a stand: the walk follows him, a few times at most.
            follows += 1
            if follows > 3:
                raise StepFailed("%s: %s keeps walking out of reach" % (what, name))
            continue
        point = action_button(s, act, "%s: the action button" % what)
        if point:
            since = game.mark()
            game.tap(point)
            found = game.wait(lambda: game.unmet_battle() is not None or game.last_match(pattern, since),
                              5 * SECOND, "%s (/%s/)" % (what, pattern))
            if found is not True:
                return found, since
        if s.data.get("fought", 0) > met:
            raise StepFailed("%s: a second battle began on the way to %s" % (what, name))
        meet_encounter(s, what)


def save_at_pad(s, pad_at=SAVE_PAD_AT, pad_name=SAVE_PAD_NAME):
    """Walks to the save stone, saves into slot 2 and checks what the slot now holds: the level,
    the place where the leader stands and a play time past the auto-save's. The slot's
    (place, play time) go to s.data["saved"]."""
    game = s.game
    auto = read_header(slot_path(s.run, 0))
    _, since = act_at(s, pad_at, pad_name, r"Screen: SAVE_LOAD shown", "the save stone's slots", "save")
    place, _ = game.leader()
    game.wait_frames(SECOND)
    page = s.keep("save_page", "the save page")
    game.tap(slot_points(page, "the save page")[SAVE_SLOT])
    game.wait_frames(READ)
    shot = s.keep("save_question", "the save question")
    probe_text(shot, POPUP_TEXT, "the save question")
    target = slot_path(s.run, SAVE_SLOT)
    game.tap(find_button(shot, "Yes"))
    game.wait(lambda: os.path.isfile(target), SCREEN_FRAMES, "yes on the save question writes %s" % target)
    game.wait_frames(SECOND)
    version, level, at, played = read_header(target)
    if version != 24 or level != auto[1]:
        raise StepFailed("slot %d holds version %d of %r" % (SAVE_SLOT + 1, version, level))
    if any(abs(a - b) > 1 for a, b in zip(at[:2], place[:2])):
        raise StepFailed("slot %d holds the place %s, the leader stood at %s" % (SAVE_SLOT + 1, at, place))
    if at[:2] == auto[2][:2] or played <= auto[3]:
        raise StepFailed("slot %d holds the auto-save's place %s or time %d" % (SAVE_SLOT + 1, at, played))
    s.data["saved"] = (at, played)
    shot = s.keep("saved", "saved")
    # Back to the field: the slot page's back restores the field buttons.
    tap_button(s, "Back", r"Screen: SAVE_LOAD hidden", "back from the save page")
    return shot


def open_menu(s):
    """The pause button opens the in-game menu."""
    field_tap_for(s, FIELD_PAUSE, r"Screen: IN_GAME_MENU shown", "the pause button")
    s.game.wait_frames(SECOND)


def close_menu(s):
    """The menu's back button brings the field again."""
    tap_button(s, "Back", r"Screen: JOYSTICK shown", "the menu's back button")
    s.game.wait_frames(SECOND)


def quit_game(s):
    status = s.game.close(60)
    if status != 0:
        raise StepFailed("the game ended with status %s on quit" % status)
    return "status 0"


def start_again(s):
    """A second start of the game in the same run folder, to its title."""
    s.start_game()
    return to_title(s)


def load_game(s, saved=True):
    """Continue on the title, the slot saved (else the auto-save), yes on the load question:
    the field of the save with the leader where the slot says."""
    game = s.game
    tap_button(s, "Continue", r"Screen: SAVE_LOAD shown", "the title's continue")
    game.wait_frames(SECOND)
    page = s.keep("load_screen", "the load screen")
    slot = SAVE_SLOT if saved else 0
    game.tap(slot_points(page, "the load screen")[slot])
    game.wait_frames(READ)
    shot = s.keep("load_question", "the load question")
    probe_text(shot, POPUP_TEXT, "the load question")
    since = game.mark()
    game.tap_for(find_button(shot, "Yes"), r"State: LEVEL_LOADING ", "yes on the load question")
    return continued(s, since, "loaded", saved)


def continued(s, since, label, saved=True, leader=None):
    """The loaded field (after log line since): the leader stands where the slot says, in a
    frame that shows him."""
    game = s.game
    game.wait_state("FIELD", since, LOAD_FRAMES, "the field of the save")
    game.wait_screen("LOADING", False, since, SCREEN_FRAMES, "the loading screen gone")
    game.wait_frames(2 * SECOND)
    shot = s.keep(label, label)
    place = game.leader()
    if not place:
        raise StepFailed("%s: no trace of the leader" % label)
    if saved:
        want = s.data["saved"][0]
        if any(abs(a - b) > 1 for a, b in zip(place[0][:2], want[:2])):
            raise StepFailed("%s: the leader stands at %s, the slot says %s" % (label, place[0], want))
    probe_field(shot, label, leader or (game.party() or ([], "zadozod"))[1])
    return shot


def talk_through(s, ended, what, lines=24):
    """Taps the dialogue box on, a line a tap: once the line has typed out (the box's text
    stands still for half a second) and a person has read it; a talk longer than lines taps
    fails (its box took no tap, or the talk does not end)."""
    game = s.game

    def typed():
        match = game.last("dialog")
        return ended() or not match or game.frame - int(match.group(1)) >= SECOND // 2
    for _ in range(lines):
        if ended():
            return
        game.wait(typed, 30 * SECOND, "%s: a line of the talk types out" % what)
        game.wait_frames(READ)
        if ended():
            return
        game.tap(DIALOG_NEXT)
    game.wait(ended, READ, "%s: the talk ends within %d taps" % (what, lines))


# The wolves' clearing north of the path (content/levels/demo_field.py), world x and y.
CLEARING_AT = (0, 1800)


def wolves_battle(s):
    """The field's wolves: the battle walked into in the clearing, or met on an earlier walk
    (fought there by the walk's encounter), won."""
    game = s.game
    if s.data.get("fought"):
        since = s.data["battle since"]
        if not game.seen(r"Screen: BATTLE_RESULT hidden", since):
            raise StepFailed("the battle on the way showed no result")
        return "won on the way, from log line %d" % since
    # The guide arrow leads to the wolf while his quest is the one it shows; else the walk
    # steers by the trace.
    arrow = s.game.last("arrow")
    towards = ARROW if arrow and arrow.group(2) == "shown" and arrow.group(3) == "wolf1" else CLEARING_AT
    walk(s, towards, lambda place, focus: False, "walk to the clearing", frames=120 * SECOND, into_battle=True)
    battle_begins(s, game.unmet_battle())
    win_battle(s)
    return close_result(s)

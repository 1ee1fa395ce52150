#!/usr/bin/python3
"""Plays the mount and the meadow run through the game process on an Xvfb display, driven by
xdotool, with the helpers of play_path.py (the game process, its log, the walks, the
screenshots) and of shop_path.py (the shop's rows, the holdings).

title -> new game -> Tobin's shop: buy the Zavera Whistle -> in his paved yard the whistle is
refused (the bird may not come there) -> out on the grass the whistle calls the Zavera: Zadozod
rides (the bird on the screen, the mounted model, the larger body, the faster walk) -> ride
west to the race's start -> the field's OFF button takes him off the bird -> talk to Pell the
race warden: the meadow run starts -> the countdown, then the race steered by the mouse pointer
(the desktop's tilt) and spurred with the Spur! button, through the five flags in order to the
goal arch -> the result panel with the time, the prize and the new best time -> back in the
field on foot -> a save at the save stone: the best time in the slot's bytes -> quit.

It checks what the player sees (the kept frames: the bird where the hero stands, the popups'
texts, the race screen's flags, time and result) and what the game holds ("Trace: ..." lines of
--trace: the rider's model, speeds and body, the race's state, flags taken and time left, the
holdings with the whistle and the prize, the race records) and the save slot's bytes.

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while the field's level is
missing from the asset folder (1 under CI=true).
"""

import math
import os
import re
import struct
import sys
import time

sys.dont_write_bytecode = True
import play_path as pp  # noqa: E402
import shop_path as sp  # noqa: E402

# Places of content/levels/demo_field.py and demo_field.lua, world x and y.
YARD = ((200, -950), (540, -570))
YARD_SPOT = (440, -650)
OUT_OF_YARD = (-120, -760)
PELL_AT = (-1780, -2420)
PELL_NAME = "pell"
DISMOUNT_AT = (-800, -1600)
RACE = "meadow_run"
RACE_LEVEL = 1
RACE_FLAGS = [(-2000, -1200), (-1000, -400), (-2200, 600), (-1200, 1500), (-2200, 2300)]
RACE_GOAL = (-1500, 2750)
RACE_LIMIT_MS = 60000
# Items (content/tables/ITEM_VALUE.d/race.tsv).
WHISTLE, WHISTLE_PRICE, WHISTLE_NAME = 26001, 150, "Zavera Whistle"
PLUME = 13150
# The rider's figures on foot and mounted (speeds and the body's half size: radius, height).
ON_FOOT = {"model": "walking", "speed": (3.4, 4.3), "body": (80, 160)}
MOUNTED = {"model": "zavera", "speed": (6.8, 3.0), "body": (200, 400)}
# In the race the bird goes at the race's speed.
RACING = {"model": "zavera", "speed": None, "body": (200, 400)}
# Texts the player reads (content/tables/TEXT_VALUE.d/race.tsv).
NOT_HERE = "The Zavera cannot be ridden here."
CALL = "Call the mount?"
NEW_BEST = "New best time!"

# Screen points of the 1024x600 movies (content/menus/*.txt): button centres.
MENU_ITEMS = (875, 190)
MENU_BACK = (875, 550)
ITEMS_TAB = 4
ITEMS_MEMBER0 = (118, 558)
ITEMS_CLOSE = (920, 558)
POPUP_OK = (512, 390)
RACE_SPUR = (512, 530)
RACE_RESULT_OK = (512, 448)
RACE_RESULT_PANEL = (232, 116, 792, 380)
# The bird's plumage as drawn (mount_models.py PLUMAGE), and where the rider shows on the screen
# (the field camera looks over his shoulder: the bird fills the lower middle).
PLUMAGE = (230, 140, 38)
SCREEN_MIDDLE = (212, 300, 812, 600)
# Zadozod's tunic as drawn (make_models.py), and where the field camera shows him on foot: low in
# the middle of the frame, looking over his head.
TUNIC = (51, 89, 204)
HERO_ON_FOOT = (412, 420, 612, 600)


def usual_move(game, since):
    """The leader's usual speed after line number since, in units a second of the time the
    lines were read: the distance over the time of the steps between two trace lines that moved
    about as far a frame as the median step (a step out of a battle or a load is left out)."""
    steps, last = [], None
    for number in range(since, len(game.lines)):
        match = re.search(r"Trace: frame (\d+) leader (\S+) (\S+) ", game.lines[number])
        if not match:
            continue
        now = (int(match.group(1)), float(match.group(2)), float(match.group(3)), game.times[number])
        if last and now[0] > last[0]:
            distance = math.hypot(now[1] - last[1], now[2] - last[2])
            per_frame = distance / (now[0] - last[0])
            if per_frame > 1.0:
                steps.append((per_frame, distance, now[3] - last[3]))
        last = now
    if not steps:
        return 0.0
    median = sorted(step[0] for step in steps)[len(steps) // 2]
    usual = [step for step in steps if median / 2 <= step[0] <= median * 2]
    seconds = sum(step[2] for step in usual)
    return sum(step[1] for step in usual) / seconds if seconds > 0 else 0.0


def rider(game, since=0):
    """(riding, model, (walk, run), (radius, height)) of the last rider line, or None."""
    match = game.last_match(r"Trace: frame \d+ rider zadozod riding (\d) model (\w+) speed (\S+) (\S+) body (\S+) (\S+)",
                            since)
    if not match:
        return None
    return (match.group(1) == "1", match.group(2), (float(match.group(3)), float(match.group(4))),
            (float(match.group(5)), float(match.group(6))))


def wait_rider(game, t, what, want, since=0):
    """Waits until the rider line shows the figures of want (ON_FOOT or MOUNTED)."""
    deadline = time.monotonic() + t
    while True:
        now = rider(game, since)
        if now and now[0] == (want is not ON_FOOT) and now[1] == want["model"] and \
                (want["speed"] is None or all(abs(a - b) < 0.05 for a, b in zip(now[2], want["speed"]))) and \
                all(abs(a - b) < 0.5 for a, b in zip(now[3], want["body"])):
            return now
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: the rider is %s" % (what, now))
        time.sleep(0.3)


def in_yard(place):
    (x0, y0), (x1, y1) = YARD
    return x0 < place[0] < x1 and y0 < place[1] < y1


def probe_colour_share(path, box, colour, least, what):
    """At least `least` pixels near the colour inside the box: the bird is drawn there."""
    region = pp.frame(path).crop(box)
    count = sum(1 for p in region.getdata() if all(abs(a - b) <= 40 for a, b in zip(p, colour)))
    if count < least:
        raise pp.StepFailed("%s: %d pixels of %s in %s of %s" % (what, count, colour, box, os.path.basename(path)))
    return count


def popup_text(game, since):
    match = game.last_match(r"Trace: frame \d+ popup (.*)$", since)
    return match.group(1) if match else ""


def buy_whistle(path, game, t):
    """Tobin's shop: the whistle on the potions tab, bought for its price."""
    sp.wait_holdings(game, t, "a new game's purse", lambda gold, items: gold == sp.PURSE)
    walking = len(game.lines)
    for _ in range(3):
        game.walk(sp.TOBIN_AT, lambda place, focus: focus == sp.TOBIN_NAME, t * 2, "walk to Tobin",
                  sp.battle_on_the_way(path, game, t))
        time.sleep(1.0)
        if game.leader()[1] == sp.TOBIN_NAME:
            break
    else:
        raise pp.StepFailed("Tobin is not in focus (last trace %s)" % (game.leader(),))
    game.walked = usual_move(game, walking)
    since = len(game.lines)
    game.tap(pp.FIELD_TALK)
    sp.wait_screen(game, "VENDER", t, "talking to Tobin", since)
    time.sleep(1.5)
    past_tutorial(game, t, since, "shop")
    game.tap(sp.VENDER_TABS[ITEMS_TAB])
    time.sleep(1.5)
    row = row_of(game, t, WHISTLE_NAME, "Tobin's potions")
    shot = sp.buy(path, game, t, ITEMS_TAB, row, WHISTLE, WHISTLE_PRICE, "bought_whistle")
    since = len(game.lines)
    game.tap(sp.VENDER_CLOSE)
    game.wait_for(r"Screen: VENDER hidden", t, "the shop's close button")
    if not game.seen(r"Screen: JOYSTICK shown", since):
        game.wait_for(r"Screen: JOYSTICK shown", t, "the stick back after the shop")
    return shot


def row_of(game, t, name, what):
    """The row of the shop or item screen that names the item."""
    deadline = time.monotonic() + t
    while True:
        match = game.last_match(r"Trace: frame \d+ item rows (.*)$")
        rows = re.findall(r"\[([^\]]*)\]", match.group(1)) if match else []
        for index, label in enumerate(rows):
            if name in label:
                return index
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: no row names %s (rows %s)" % (what, name, rows))
        time.sleep(0.3)


def past_tutorial(game, t, since, what):
    """A screen opened for the first time may explain itself in a tutorial popup: a person reads
    it, then OK."""
    if game.seen(r"Screen: TUTORIAL shown", since):
        sp.tap_until(game, pp.TUTORIAL_OK, r"Screen: TUTORIAL hidden", t, "the %s tutorial's OK" % what)
        time.sleep(1.0)


def use_whistle(path, game, t, label):
    """The in-game menu's Items, the potions tab, the whistle's row, Use and Zadozod's button."""
    sp.open_menu(game, t)
    since = len(game.lines)
    game.tap(MENU_ITEMS)
    sp.wait_screen(game, "VENDER", t, "the menu's items entry", since)
    time.sleep(1.5)
    past_tutorial(game, t, since, "items")
    game.tap(sp.VENDER_TABS[ITEMS_TAB])
    time.sleep(1.2)
    row = row_of(game, t, WHISTLE_NAME, "the items screen's potions")
    game.tap(sp.row_point(row))
    time.sleep(1.0)
    path.keep(game, label + "_row", "the whistle picked")
    # Use, then the member it is used on.
    game.tap(sp.VENDER_ACTION)
    time.sleep(1.0)
    since = len(game.lines)
    game.tap(ITEMS_MEMBER0)
    return since


def refused_in_yard(path, game, t):
    """In Tobin's yard the whistle shows the popup that the bird cannot come here; nothing changes."""
    game.walk(YARD_SPOT, lambda place, focus: in_yard(place) and math.hypot(place[0] - YARD_SPOT[0],
                                                                            place[1] - YARD_SPOT[1]) < 100,
              t * 2, "walk into Tobin's yard", sp.battle_on_the_way(path, game, t))
    game.settle()
    place = game.leader_place()
    if not place or not in_yard(place[0]):
        raise pp.StepFailed("the leader stands at %s, outside Tobin's yard %s" % (place and place[0], YARD))
    wait_rider(game, t, "before the whistle", ON_FOOT)
    since = use_whistle(path, game, t, "yard")
    deadline = time.monotonic() + t
    while NOT_HERE not in popup_text(game, since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("the whistle in the yard: the popup says %r" % popup_text(game, since))
        time.sleep(0.3)
    time.sleep(1.0)
    shot = path.keep(game, "yard_refused", "the whistle refused in the yard")
    pp.probe_text(shot, pp.POPUP_TEXT, "the popup in the yard")
    game.tap(POPUP_OK)
    time.sleep(1.0)
    if rider(game)[0]:
        raise pp.StepFailed("the hero rides in the yard")
    _, items = sp.holdings(game)
    if items.get(WHISTLE) != 1:
        raise pp.StepFailed("after the refusal the party holds %s whistles" % items.get(WHISTLE))
    since = len(game.lines)
    game.tap(ITEMS_CLOSE)
    sp.wait_screen(game, "IN_GAME_MENU", t, "the items screen's close", since)
    time.sleep(1.0)
    since = len(game.lines)
    game.tap(MENU_BACK)
    game.wait_for(r"Screen: JOYSTICK shown", t, "back to the field")
    return shot


def mount(path, game, t):
    """Out on the grass the whistle asks, OK calls the bird: Zadozod rides, and the whistle stays."""
    game.walk(OUT_OF_YARD, lambda place, focus: math.hypot(place[0] - OUT_OF_YARD[0], place[1] - OUT_OF_YARD[1]) < 120,
              t * 2, "walk out of the yard", sp.battle_on_the_way(path, game, t))
    game.settle()
    if in_yard(game.leader_place()[0]):
        raise pp.StepFailed("the leader is still in the yard")
    since = use_whistle(path, game, t, "grass")
    deadline = time.monotonic() + t
    while CALL not in popup_text(game, since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("the whistle on the grass: the popup says %r" % popup_text(game, since))
        time.sleep(0.3)
    time.sleep(1.0)
    path.keep(game, "call_question", "the mount's call")
    ridden = len(game.lines)
    sp.tap_until(game, POPUP_OK, r"Trace: frame \d+ rider zadozod riding 1", t, "OK on the call")
    wait_rider(game, t, "the call", MOUNTED, ridden)
    game.wait_for(r"Screen: JOYSTICK shown", t, "the field after the call")
    time.sleep(1.5)
    shot = path.keep(game, "mounted", "Zadozod on the Zavera")
    probe_colour_share(shot, SCREEN_MIDDLE, PLUMAGE, 600, "the bird in the middle of the field")
    _, items = sp.holdings(game)
    if items.get(WHISTLE) != 1:
        raise pp.StepFailed("the call used the whistle up: %s left" % items.get(WHISTLE))
    return shot


def ride_west(path, game, t):
    """Riding is faster than walking: the ride to the race's start, measured from the trace."""
    start = len(game.lines)
    game.walk(DISMOUNT_AT, lambda place, focus: math.hypot(place[0] - DISMOUNT_AT[0], place[1] - DISMOUNT_AT[1]) < 400,
              t * 2, "ride to the race's start", sp.battle_on_the_way(path, game, t))
    game.settle()
    ridden = usual_move(game, start)
    # Mounted, the walk's speed is twice the one on foot (6.8 against 3.4). It is measured a
    # second, as the frames' lengths differ between the two walks; a clear margin is asked, not
    # the whole factor, as a frame past the game's longest step moves less than its time.
    if not ridden > 1.25 * game.walked:
        raise pp.StepFailed("the rider's usual speed is %.0f a second, on foot it was %.0f" % (ridden, game.walked))
    shot = path.keep(game, "rode_west", "the rider at the race's start")
    return "%s: %.0f a second riding, %.0f on foot" % (shot, ridden, game.walked)


def dismount(path, game, t):
    """The field's OFF button takes Zadozod off the bird: the walking model and body again."""
    wait_rider(game, t, "before the OFF button", MOUNTED)
    # The hand button shows OFF only while nobody is in focus.
    if game.leader()[1] != "-":
        raise pp.StepFailed("%s is in focus: the hand button is not OFF" % game.leader()[1])
    since = len(game.lines)
    sp.tap_until(game, pp.FIELD_TALK, r"Trace: frame \d+ rider zadozod riding 0", t, "the OFF button")
    wait_rider(game, t, "the OFF button", ON_FOOT, since)
    time.sleep(1.0)
    return path.keep(game, "dismounted", "Zadozod on foot")


def start_race(path, game, t):
    """Pell's talk at the gate starts the meadow run: the race screen, the countdown."""
    for _ in range(3):
        game.walk(PELL_AT, lambda place, focus: focus == PELL_NAME, t * 2, "walk to Pell", sp.battle_on_the_way(path, game, t))
        time.sleep(1.0)
        if game.leader()[1] == PELL_NAME:
            break
    else:
        raise pp.StepFailed("Pell is not in focus (last trace %s)" % (game.leader(),))
    talk = len(game.lines)
    game.tap(pp.FIELD_TALK)
    game.wait_for(r"Screen: DIALOG shown", t, "the talk with Pell")
    time.sleep(1.0)
    path.keep(game, "pell", "Pell's rules")
    deadline = time.monotonic() + t
    while not game.seen(r"State: ZAVERA_LOADING "):
        if time.monotonic() > deadline:
            raise pp.StepFailed("Pell's talk started no race")
        game.tap(pp.DIALOG_NEXT)
        time.sleep(1.2)
    game.wait_state("ZAVERA_PROG", t, "the race")
    sp.wait_screen(game, "RACE", t, "the race screen", talk)
    game.wait_for(r"Trace: frame \d+ race %s state 2 " % RACE, t, "the countdown")
    time.sleep(0.5)
    shot = path.keep(game, "countdown", "the race's countdown")
    wait_rider(game, t, "the race's start", RACING)
    return shot


def race_state(game):
    match = game.last_match(r"Trace: frame \d+ race %s state (\d+) flags (\d+)/(\d+) left (-?\d+)" % RACE)
    return tuple(int(match.group(i)) for i in range(1, 5)) if match else None


def steer(game, heading, target, place):
    """The pointer's x for a turn towards the target: right of the middle turns right."""
    want = math.atan2(target[1] - place[1], target[0] - place[0])
    error = math.atan2(math.sin(want - heading), math.cos(want - heading))
    x = int(pp.WIDTH / 2 - max(-1.0, min(1.0, error / 0.8)) * 500)
    game.xdo("mousemove", "--window", game.window, x, 300)
    return error


def run_race(path, game, t):
    """The race at a person's pace: the pointer leans towards the next flag (the lowest number not
    taken, then the goal) and Spur! is tapped on the straight; every flag is taken in turn and
    the race reaches its finish within the limit."""
    deadline = time.monotonic() + t
    while not race_state(game) or race_state(game)[0] < 3:
        if time.monotonic() > deadline:
            raise pp.StepFailed("the countdown did not end: %s" % (race_state(game),))
        time.sleep(0.2)
    racing = path.keep(game, "racing", "the race under way")
    taken_seen = [0]
    spurred = 0.0
    deadline = time.monotonic() + t * 2
    while True:
        state = race_state(game)
        if state and state[0] >= 4:
            break
        if time.monotonic() > deadline:
            raise pp.StepFailed("the race did not finish: %s at %s" % (state, game.leader_place()))
        now = game.last_match(r"Trace: frame \d+ leader (\S+) (\S+) \S+ dir (\S+) (\S+)")
        if not state or not now:
            time.sleep(0.1)
            continue
        place = (float(now.group(1)), float(now.group(2)))
        heading = math.atan2(float(now.group(4)), float(now.group(3)))
        taken = state[1]
        if taken != taken_seen[-1]:
            if taken != taken_seen[-1] + 1:
                raise pp.StepFailed("the flags went from %d to %d taken" % (taken_seen[-1], taken))
            taken_seen.append(taken)
        target = RACE_FLAGS[taken] if taken < len(RACE_FLAGS) else RACE_GOAL
        error = steer(game, heading, target, place)
        if abs(error) < 0.12 and time.monotonic() - spurred > 0.6:
            game.tap(RACE_SPUR, hold=0.05)
            spurred = time.monotonic()
        time.sleep(0.08)
    game.xdo("mousemove", "--window", game.window, pp.WIDTH // 2, 300)
    if taken_seen != list(range(len(RACE_FLAGS) + 1)):
        raise pp.StepFailed("the flags were taken as %s" % taken_seen)
    if not game.seen(r"Trace: frame \d+ race screen flags \[%d / %d\]" % (len(RACE_FLAGS), len(RACE_FLAGS))):
        raise pp.StepFailed("the race screen never showed all %d flags taken" % len(RACE_FLAGS))
    if not game.seen(r"Trace: frame \d+ race screen .*speed \[\d+\]"):
        raise pp.StepFailed("the race screen showed no speed")
    return racing


def result(path, game, t):
    """The result panel: the time taken within the limit, no earlier record, the prize and the note
    of the new best time; the prize joins the holdings."""
    match = game.wait_for(r"Trace: frame \d+ race screen .*\[Race Result\] \[(\d+):(\d\d)\.(\d\d)\] \[([^\]]*)\] "
                          r"\[(\d+):(\d\d)\.(\d\d)\] \[([^\]]*)\] \[([^\]]*)\]", t, "the result panel")
    taken = (int(match.group(1)) * 60 + int(match.group(2))) * 1000 + int(match.group(3)) * 10
    limit = (int(match.group(5)) * 60 + int(match.group(6))) * 1000 + int(match.group(7)) * 10
    if limit != RACE_LIMIT_MS or not 0 < taken < limit:
        raise pp.StepFailed("the result shows %d ms of a %d ms limit" % (taken, limit))
    if match.group(4) != "--:--.--":
        raise pp.StepFailed("a first run shows an earlier record %r" % match.group(4))
    if not match.group(8).strip():
        raise pp.StepFailed("the result names no prize")
    if match.group(9) != NEW_BEST:
        raise pp.StepFailed("the result's note is %r" % match.group(9))
    sp.wait_holdings(game, t, "the prize", lambda gold, items: items.get(PLUME) == 1)
    time.sleep(1.0)
    shot = path.keep(game, "race_result", "the race's result")
    pp.probe_text(shot, RACE_RESULT_PANEL, "the result panel")
    game.race_time = taken
    records = game.last_match(r"Trace: frame \d+ race records .*%s:%d=(\d+)" % (RACE, RACE_LEVEL))
    if not records:
        raise pp.StepFailed("no best time of %s in the race records" % RACE)
    # The panel shows hundredths; the record keeps milliseconds.
    if not 0 <= int(records.group(1)) - taken < 10:
        raise pp.StepFailed("the record %s ms is not the time shown, %d ms" % (records.group(1), taken))
    game.race_record = int(records.group(1))
    return shot


def back_on_foot(path, game, t):
    """OK on the result ends the race: the field again, Zadozod off the bird beside Pell."""
    since = len(game.lines)
    sp.tap_until(game, RACE_RESULT_OK, r"State: ZAVERA_END ", t, "the result's OK")
    game.wait_state("FIELD", t, "back to the field")
    wait_rider(game, t, "after the race", ON_FOOT, since)
    sp.wait_screen(game, "JOYSTICK", t, "the stick after the race", since)
    time.sleep(1.5)
    place = game.leader_place()
    if not place or math.hypot(place[0][0] - PELL_AT[0], place[0][1] - PELL_AT[1]) > 400:
        raise pp.StepFailed("after the race the leader stands at %s, not beside Pell" % (place and place[0],))
    # The field camera takes up the race camera's pose at the goal and eases back to him beside
    # Pell: the player waits for it.
    shot = pp.keep_until(path, game, "after_race", "the field after the race",
                         lambda s: probe_colour_share(s, HERO_ON_FOOT, TUNIC, 300, "Zadozod on foot after the race"), t)
    pp.probe_field(shot, "the field after the race")
    return shot


def saved_record(run, slot):
    """The best time of the meadow run in a save slot's bytes: its record (the name, its level in
    the name's last byte, the milliseconds), or None."""
    with open(pp.slot_path(run, slot), "rb") as f:
        data = f.read()
    at = data.find(RACE.encode() + b"\0")
    while at >= 0:
        record = data[at:at + 36]
        if len(record) == 36 and record[31] == RACE_LEVEL:
            return struct.unpack_from("<i", record, 32)[0]
        at = data.find(RACE.encode() + b"\0", at + 1)
    return None


def save_record(path, game, t, run):
    """A save at the save stone keeps the best time: the slot's bytes hold it."""
    saved = []
    shot = pp.save_at_pad(path, game, t, run, True, saved, sp.battle_on_the_way(path, game, t))
    record = saved_record(run, pp.SAVE_SLOT)
    if record != game.race_record:
        raise pp.StepFailed("slot %d holds the best time %s, the race gave %d" % (pp.SAVE_SLOT + 1, record,
                                                                                 game.race_record))
    return shot


def main():
    args = pp.path_arguments()
    if not args:
        return 1
    if not pp.level_present(args.assets):
        print("%s: the field's level is not in the asset folder" % ("FAIL (CI=true)" if pp.IN_CI else "SKIP"))
        return pp.SKIP
    t = args.timeout

    def steps(s):
        return [("title", lambda: pp.to_title(s.path, s.game, t)),
                ("new game", lambda: pp.new_game(s.path, s.game, t)),
                ("buy the whistle", lambda: buy_whistle(s.path, s.game, t)),
                ("refused in the yard", lambda: refused_in_yard(s.path, s.game, t)),
                ("mount", lambda: mount(s.path, s.game, t)),
                ("ride west", lambda: ride_west(s.path, s.game, t)),
                ("dismount", lambda: dismount(s.path, s.game, t)),
                ("start the race", lambda: start_race(s.path, s.game, t)),
                ("run the race", lambda: run_race(s.path, s.game, t)),
                ("the result", lambda: result(s.path, s.game, t)),
                ("back on foot", lambda: back_on_foot(s.path, s.game, t)),
                ("save the best time", lambda: save_record(s.path, s.game, t, s.run)),
                ("quit", lambda: pp.quit_game(s.game, t))]

    return pp.play_steps(args, "race path", steps)


if __name__ == "__main__":
    sys.exit(main())

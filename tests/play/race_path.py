#!/usr/bin/python3
"""Plays the mount and the meadow run through the game process on an Xvfb display, driven by
xdotool (driver.py).

title -> new game -> Tobin's shop: buy the Zavera Whistle -> in his paved yard the whistle is
refused (the bird may not come there) -> out on the grass the whistle calls the Zavera: Zadozod
rides (the bird on the screen, the mounted model, the larger body, the faster walk) -> ride
west to the race's start -> the field's OFF button takes him off the bird -> talk to Pell the
race warden: the meadow run starts -> the countdown, then the race steered by the mouse pointer
(the desktop's tilt) the way the guide arrow on the screen points, and spurred with the Spur! button, through the five flags in order to the
goal arch -> the result panel with the time, the prize and the new best time -> back in the
field on foot -> a save at the save stone: the best time in the slot's bytes -> quit.

It checks what the player sees (the kept frames: the bird where the hero stands, the popups'
texts, the race screen's flags, time and result) and what the game holds (the rider's model,
speeds and body, the race's state, flags taken and time left, the holdings with the whistle and
the prize, the race records) and the save slot's bytes.

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while the field's level is
missing from the asset folder (1 under CI=true).
"""

import math
import struct
import sys

sys.dont_write_bytecode = True
import driver as d  # noqa: E402
import shop_path as sp  # noqa: E402

SEED = 1
# Places of content/levels/demo_field.py and demo_field.lua, world x and y.
YARD = ((200, -950), (540, -570))
YARD_SPOT = (300, -880)
YARD_WEST = (170, -880)
OUT_OF_YARD = (-120, -760)
PELL_AT = (-1780, -2420)
PELL_NAME = "pell"
# South of the start, the way there clear of Orin and of the trunks, which the bird goes round.
DISMOUNT_AT = (-200, -1700)
RACE = "meadow_run"
RACE_LEVEL = 1
RACE_FLAGS = [(-2000, -1200), (-3000, -350), (-2800, 700), (-1600, 1450), (-1550, 2400)]
RACE_LIMIT_MS = 60000
# Items (content/tables/ITEM_VALUE.d/race.tsv).
WHISTLE, WHISTLE_PRICE, WHISTLE_NAME = 26001, 150, "Zavera Whistle"
PLUME = 13150
# The rider's figures on foot and mounted (speeds and the body's half size: radius, height).
# The run on foot and its pushed figure; on the bird the run is 2.2 times the one on foot
# (FieldWalkSpeed in content/scripts/scriptinit.lua), its second figure is not checked.
ON_FOOT = {"model": "walking", "speed": (1.0, 1.3), "body": (80, 160)}
MOUNTED = {"model": "zavera", "speed": (2.2,), "body": (200, 400)}
# In the race the bird goes at the race's speed.
RACING = {"model": "zavera", "speed": None, "body": (200, 400)}
# Texts the player reads (content/tables/TEXT_VALUE.d/race.tsv).
NOT_HERE = "The Zavera cannot be ridden here."
CALL = "Call the mount?"
NEW_BEST = "New best time!"

# Screen points of the 1024x600 movies (content/menus/*.txt): button centres.
ITEMS_TAB = 4
ITEMS_MEMBER0 = (118, 558)
ITEMS_CLOSE = (920, 558)
RACE_RESULT_PANEL = (232, 116, 792, 380)
# The bird's plumage as drawn (mount_models.py PLUMAGE), and where the rider shows on the screen
# (the field camera looks over his shoulder: the bird fills the lower middle).
PLUMAGE = (230, 140, 38)
SCREEN_MIDDLE = (212, 300, 812, 600)
# Where the field camera shows Zadozod on foot: low in the middle of the frame.
HERO_ON_FOOT = (412, 420, 612, 600)


def usual_move(game, since):
    """The leader's usual speed after line number since, in units a second of the game's time:
    the distance over the frames between two leader lines that moved about as far a frame as
    the median step (a step out of a battle or a load does not count)."""
    steps, last = [], None
    for line in game.lines[since:]:
        match = d.TRACE_RE["leader"].search(line)
        if not match:
            continue
        now = (int(match.group(1)), float(match.group(2)), float(match.group(3)))
        if last and now[0] > last[0]:
            distance = math.hypot(now[1] - last[1], now[2] - last[2])
            if distance / (now[0] - last[0]) > 1.0:
                steps.append((distance / (now[0] - last[0]), distance, now[0] - last[0]))
        last = now
    if not steps:
        return 0.0
    median = sorted(step[0] for step in steps)[len(steps) // 2]
    usual = [step for step in steps if median / 2 <= step[0] <= median * 2]
    frames = sum(step[2] for step in usual)
    return sum(step[1] for step in usual) * d.SECOND / frames if frames else 0.0


def rider(game, since=0):
    """(riding, model, (walk, run), (radius, height)) of the last rider line, or None."""
    match = game.last("rider", since)
    if not match:
        return None
    return (match.group(2) == "1", match.group(3), (float(match.group(4)), float(match.group(5))),
            (float(match.group(6)), float(match.group(7))))


def wait_rider(game, what, want, since=0):
    """Waits until the rider line shows the figures of want (ON_FOOT, MOUNTED or RACING)."""
    def shows():
        now = rider(game, since)
        return now and now[0] == (want is not ON_FOOT) and now[1] == want["model"] and \
            (want["speed"] is None or all(abs(a - b) < 0.05 for a, b in zip(now[2], want["speed"]))) and \
            all(abs(a - b) < 0.5 for a, b in zip(now[3], want["body"]))
    try:
        game.wait(shows, 5 * d.SECOND, what)
    except d.StepFailed:
        raise d.StepFailed("%s: the rider is %s" % (what, rider(game, since)))


def in_yard(place):
    (x0, y0), (x1, y1) = YARD
    return x0 < place[0] < x1 and y0 < place[1] < y1


def popup_text(game, since):
    match = game.last("popup", since)
    return match.group(2) if match else ""


def wait_popup(game, since, text, what):
    """Waits for the field's popup to say text (after log line since)."""
    try:
        game.wait(lambda: text in popup_text(game, since), 3 * d.SECOND, what)
    except d.StepFailed:
        raise d.StepFailed("%s: the popup says %r" % (what, popup_text(game, since)))


def row_of(game, name, what):
    """The row of the shop or item screen that names the item."""
    def row():
        match = game.last("item rows")
        rows = d.bracketed(match.group(2)) if match else []
        return next((str(i) for i, label in enumerate(rows) if name in label), None)
    try:
        return int(game.wait(row, 3 * d.SECOND, what))
    except d.StepFailed:
        match = game.last("item rows")
        raise d.StepFailed("%s: no row names %s (rows %s)" % (what, name, match and match.group(2)))


def buy_whistle(s):
    """Tobin's shop: the whistle on the potions tab, bought for its price; the walk there gives
    the usual speed on foot."""
    game = s.game
    sp.wait_holdings(game, "a new game's purse", lambda gold, items: gold == sp.PURSE)
    walking = game.mark()
    sp.open_shop(s)
    s.data["walked"] = usual_move(game, walking)
    sp.tap_tab(s, ITEMS_TAB, "the potions tab")
    game.wait_frames(d.SECOND)
    row = row_of(game, WHISTLE_NAME, "Tobin's potions")
    shot = sp.buy(s, ITEMS_TAB, row, WHISTLE, WHISTLE_PRICE, "bought_whistle")
    sp.close_shop(s)
    return shot


def use_whistle(s, label):
    """The in-game menu's Items, the potions tab, the whistle's row, Use and Zadozod's button;
    returns the log line number before the last tap."""
    game = s.game
    d.open_menu(s)
    since = game.mark()
    d.tap_button(s, d.MENU["items"], r"Screen: VENDER shown", "the menu's items entry")
    sp.past_tutorial(s, since, label + "_tutorial", "the items screen's tutorial")
    sp.tap_tab(s, ITEMS_TAB, "the potions tab")
    game.wait_frames(d.SECOND)
    game.tap(sp.row_point(row_of(game, WHISTLE_NAME, "the items screen's potions")))
    game.wait_frames(d.SECOND)
    s.keep(label + "_row", "the whistle picked")
    # Use, then the member it is used on.
    game.tap(d.find_button(game.shot("the whistle's row"), d.USE))
    game.wait_frames(d.SECOND)
    since = game.mark()
    game.tap(ITEMS_MEMBER0)
    return since


def refused_in_yard(s):
    """In Tobin's yard the whistle shows the popup that the bird cannot come here; nothing changes."""
    game = s.game
    # Tobin keeps his post at his counter: the walk goes south of him, into the yard's south part.
    d.walk(s, YARD_WEST, lambda place, focus: d.near(place, YARD_WEST, 60), "walk south of Tobin")
    d.walk(s, YARD_SPOT, lambda place, focus: in_yard(place) and d.near(place, YARD_SPOT, 100),
           "walk into Tobin's yard")
    wait_rider(game, "before the whistle", ON_FOOT)
    since = use_whistle(s, "yard")
    wait_popup(game, since, NOT_HERE, "the whistle in the yard")
    game.wait_frames(d.SECOND)
    shot = s.keep("yard_refused", "the whistle refused in the yard")
    d.probe_text(shot, d.POPUP_TEXT, "the popup in the yard")
    game.tap(d.find_button(shot, "OK"))
    game.wait_frames(d.SECOND)
    if rider(game)[0]:
        raise d.StepFailed("the hero rides in the yard")
    _, items = sp.holdings(game)
    if items.get(WHISTLE) != 1:
        raise d.StepFailed("after the refusal the party holds %s whistles" % items.get(WHISTLE))
    game.tap_for(ITEMS_CLOSE, r"Screen: IN_GAME_MENU shown", "the items screen's close")
    game.wait_frames(d.SECOND)
    d.close_menu(s)
    return shot


def mount(s):
    """Out on the grass the whistle asks, Yes calls the bird: Zadozod rides, and the whistle stays."""
    game = s.game
    d.walk(s, OUT_OF_YARD, lambda place, focus: d.near(place, OUT_OF_YARD, 120), "walk away from the yard")
    if in_yard(game.leader()[0]):
        raise d.StepFailed("the leader is still in the yard")
    since = use_whistle(s, "grass")
    wait_popup(game, since, CALL, "the whistle on the grass")
    game.wait_frames(d.SECOND)
    question = s.keep("call_question", "the mount's call")
    ridden = game.mark()
    game.tap_for(d.find_button(question, "Yes"), r"Trace: frame \d+ rider zadozod riding 1", "yes on the call")
    wait_rider(game, "the call", MOUNTED, ridden)
    game.wait_screen("JOYSTICK", True, ridden, d.SCREEN_FRAMES, "the field after the call")
    game.wait_frames(2 * d.SECOND)
    shot = s.keep("mounted", "Zadozod on the Zavera")
    d.probe_colour(shot, SCREEN_MIDDLE, PLUMAGE, 600, "the bird in the middle of the field")
    _, items = sp.holdings(game)
    if items.get(WHISTLE) != 1:
        raise d.StepFailed("the call used the whistle up: %s left" % items.get(WHISTLE))
    return shot


def ride_west(s):
    """Riding is faster than walking: the ride to the race's start, measured in the game's time
    from the trace, clearly outruns the walk to Tobin (the bird's run is 2.2 times the hero's)."""
    game = s.game
    start = game.mark()
    d.walk(s, DISMOUNT_AT, lambda place, focus: d.near(place, DISMOUNT_AT, 400), "ride to the race's start")
    ridden, walked = usual_move(game, start), s.data["walked"]
    if not ridden > 1.5 * walked:
        raise d.StepFailed("the rider's usual speed is %.0f a second, on foot it was %.0f" % (ridden, walked))
    shot = s.keep("rode_west", "the rider at the race's start")
    return "%s: %.0f a second riding, %.0f on foot" % (shot, ridden, walked)


def dismount(s):
    """The field's OFF button takes Zadozod off the bird: the walking model and body again."""
    game = s.game
    wait_rider(game, "before the OFF button", MOUNTED)
    # The hand button shows OFF only while nobody is in focus.
    if game.leader()[1] != "-":
        raise d.StepFailed("%s is in focus: the hand button is not OFF" % game.leader()[1])
    point = d.action_button(s, "off", "the OFF button")
    if point is None:
        d.meet_encounter(s, "before the OFF button")
        point = d.action_button(s, "off", "the OFF button")
    _, since = d.field_tap_for(s, point, r"Trace: frame \d+ rider zadozod riding 0", "the OFF button")
    wait_rider(game, "the OFF button", ON_FOOT, since)
    game.wait_frames(d.SECOND)
    return s.keep("dismounted", "Zadozod on foot")


def start_race(s):
    """Pell's talk at the gate starts the meadow run: the race screen, the countdown."""
    game = s.game
    _, talk = d.act_at(s, lambda: game.npc_place(PELL_NAME) or PELL_AT, PELL_NAME, r"Screen: DIALOG shown",
                       "the talk with Pell")
    # The race gives the leader back where he stood to talk.
    s.data["race from"] = game.leader()[0]
    game.wait_frames(d.SECOND)
    s.keep("pell", "Pell's rules")
    d.talk_through(s, lambda: game.seen(r"State: ZAVERA_LOADING ", talk), "Pell's talk", 8)
    game.wait_state("ZAVERA_PROG", talk, d.LOAD_FRAMES, "the race")
    game.wait_screen("RACE", True, talk, d.SCREEN_FRAMES, "the race screen")
    # The first run's popup holds the race until its OK is tapped.
    game.wait_screen("TUTORIAL", True, talk, d.SCREEN_FRAMES, "the race's first-run popup")
    d.read_tutorial(s, talk)
    game.wait_line(r"Trace: frame \d+ race %s state 2 " % RACE, talk, d.SCREEN_FRAMES, "the countdown")
    game.wait_frames(d.SECOND // 2)
    shot = s.keep("countdown", "the race's countdown")
    wait_rider(game, "the race's start", RACING)
    return shot


def race_state(game):
    match = game.last("race")
    return (int(match.group(3)), int(match.group(4)), int(match.group(5)), int(match.group(6))) if match else None


# Where the race's guide arrow floats on screen, round the rider and below the course's far end,
# out of the HUD: it points at the next flag (the goal after the last one).
RACE_ARROW_BOX = (0, 120, 1024, 520)
# An arrow pointing further round than this points back: the rider keeps turning the way he
# turns (seen end on its head and tail can swap from one frame to the next).
BEHIND = 2.2


def arrow_error(shot):
    """How far the guide arrow turns from straight ahead on screen (radians, right positive), or
    None when it is not seen."""
    found = d.find_arrow(shot, RACE_ARROW_BOX)
    if not found:
        return None
    return math.atan2(math.sin(found[2] + math.pi / 2), math.cos(found[2] + math.pi / 2))


def steer(game, error, turning):
    """Leans the pointer towards the arrow: right of the middle turns right; the way it turns."""
    if abs(error) > BEHIND and turning:
        error = math.copysign(abs(error), turning)
    game.point_at((int(d.WIDTH / 2 + max(-1.0, min(1.0, error / 0.8)) * 500), 300))
    return 1 if error > 0 else -1


def run_race(s):
    """The race at a person's pace, steered by what the screen shows: each frame the pointer leans
    the way the guide arrow points and Spur! is tapped when it points ahead, at most once in 15
    frames; every flag is taken in turn and the race reaches its finish within the limit (the
    trace only tells what happened)."""
    game = s.game
    game.wait(lambda: (race_state(game) or (0,))[0] >= 3, 10 * d.SECOND, "the countdown's end")
    racing = s.keep("racing", "the race under way")
    spur = d.find_button(racing, "Spur!")
    if arrow_error(racing) is None:
        raise d.StepFailed("no guide arrow before the rider in %s" % racing)
    taken_seen = [0]
    spurred = [-100]
    turning = [0]

    def finished():
        state = race_state(game)
        if state and state[0] >= 4:
            return True
        if state and state[1] != taken_seen[-1]:
            if state[1] != taken_seen[-1] + 1:
                raise d.StepFailed("the flags went from %d to %d taken" % (taken_seen[-1], state[1]))
            taken_seen.append(state[1])
        error = arrow_error(game.shot("the race's guide arrow"))
        if error is None:
            return False
        turning[0] = steer(game, error, turning[0])
        if abs(error) < 0.15 and game.frame - spurred[0] >= 15:
            game.tap(spur, hold=1)
            spurred[0] = game.frame
        return False
    game.wait(finished, RACE_LIMIT_MS // d.FRAME_MS + 10 * d.SECOND, "the race's finish")
    game.point_at((d.WIDTH // 2, 300))
    if taken_seen != list(range(len(RACE_FLAGS) + 1)):
        raise d.StepFailed("the flags were taken as %s" % taken_seen)
    if not game.seen(r"Trace: frame \d+ race screen flags \[%d / %d\]" % (len(RACE_FLAGS), len(RACE_FLAGS))):
        raise d.StepFailed("the race screen never showed all %d flags taken" % len(RACE_FLAGS))
    if not game.seen(r"Trace: frame \d+ race screen .*speed \[\d+\]"):
        raise d.StepFailed("the race screen showed no speed")
    return racing


def result(s):
    """The result panel: the time taken within the limit, that time as the best time, the prize
    and the note of the new best time; the prize joins the holdings."""
    game = s.game
    match = game.wait_line(r"Trace: frame \d+ race screen .*\[Race Result\] \[(\d+):(\d\d)\.(\d\d)\] \[([^\]]*)\] "
                           r"\[(\d+):(\d\d)\.(\d\d)\] \[([^\]]*)\] \[([^\]]*)\]", 0, d.SCREEN_FRAMES, "the result panel")
    taken = (int(match.group(1)) * 60 + int(match.group(2))) * 1000 + int(match.group(3)) * 10
    limit = (int(match.group(5)) * 60 + int(match.group(6))) * 1000 + int(match.group(7)) * 10
    if limit != RACE_LIMIT_MS or not 0 < taken < limit:
        raise d.StepFailed("the result shows %d ms of a %d ms limit" % (taken, limit))
    shown = "%s:%s.%s" % (match.group(1), match.group(2), match.group(3))
    if match.group(4) != shown:
        raise d.StepFailed("a first finish shows the best time %r, not its own %r" % (match.group(4), shown))
    if not match.group(8).strip():
        raise d.StepFailed("the result names no prize")
    if match.group(9) != NEW_BEST:
        raise d.StepFailed("the result's note is %r" % match.group(9))
    sp.wait_holdings(game, "the prize", lambda gold, items: items.get(PLUME) == 1)
    game.wait_frames(d.SECOND)
    shot = s.keep("race_result", "the race's result")
    d.probe_text(shot, RACE_RESULT_PANEL, "the result panel")
    records = game.last_match(r"Trace: frame \d+ race records .*%s:%d=(\d+)" % (RACE, RACE_LEVEL))
    if not records:
        raise d.StepFailed("no best time of %s in the race records" % RACE)
    # The panel shows hundredths; the record keeps milliseconds.
    if not 0 <= int(records.group(1)) - taken < 10:
        raise d.StepFailed("the record %s ms is not the time shown, %d ms" % (records.group(1), taken))
    s.data["record"] = int(records.group(1))
    return "%s: %d ms" % (shot, taken)


def back_on_foot(s):
    """OK on the result ends the race: the field again, Zadozod off the bird beside Pell."""
    game = s.game
    since = game.mark()
    d.tap_button(s, "OK", r"State: ZAVERA_END ", "the result's OK")
    game.wait_state("FIELD", since, d.LOAD_FRAMES, "back to the field")
    wait_rider(game, "after the race", ON_FOOT, since)
    game.wait_screen("JOYSTICK", True, since, d.SCREEN_FRAMES, "the stick after the race")
    game.wait_frames(2 * d.SECOND)
    place = game.leader()
    # Back by Pell, where he stood to talk to him.
    start = s.data["race from"]
    if not place or not d.near(place[0], start, 150):
        raise d.StepFailed("after the race the leader stands at %s, not where he talked to Pell at %s" % (place and place[0], start))
    # The field camera takes up the race camera's pose at the goal and eases back to him beside
    # Pell: the player waits for it.
    return s.keep_until("after_race", "the field after the race",
                        lambda shot: d.probe_field(shot, "the field after the race"), 5 * d.SECOND)


def saved_record(run, slot):
    """The best time of the meadow run in a save slot's bytes: its record (the name, its level in
    the name's last byte, the milliseconds), or None."""
    with open(d.slot_path(run, slot), "rb") as f:
        data = f.read()
    at = data.find(RACE.encode() + b"\0")
    while at >= 0:
        record = data[at:at + 36]
        if len(record) == 36 and record[31] == RACE_LEVEL:
            return struct.unpack_from("<i", record, 32)[0]
        at = data.find(RACE.encode() + b"\0", at + 1)
    return None


def save_record(s):
    """A save at the save stone keeps the best time: the slot's bytes hold it."""
    shot = d.save_at_pad(s)
    record = saved_record(s.run, d.SAVE_SLOT)
    if record != s.data["record"]:
        raise d.StepFailed("slot %d holds the best time %s, the race gave %d" % (d.SAVE_SLOT + 1, record, s.data["record"]))
    return shot


def steps(s, args):
    return [("title", d.to_title),
            ("new game", d.new_game),
            ("buy the whistle", buy_whistle),
            ("refused in the yard", refused_in_yard),
            ("mount", mount),
            ("ride west", ride_west),
            ("dismount", dismount),
            ("start the race", start_race),
            ("run the race", run_race),
            ("the result", result),
            ("back on foot", back_on_foot),
            ("save the best time", save_record),
            ("quit", d.quit_game)]


if __name__ == "__main__":
    sys.exit(d.run_path("race path", SEED, ["demo_field"], steps, __doc__))

#!/usr/bin/python3
"""Plays the demo's second area through the game process on an Xvfb display, driven by xdotool
(driver.py).

title -> new game -> talk to Bram, whose request sends the party to the ridge for his satchel
-> walk the field's east side, out of the wolf's reach, to the link beyond the clearing -> the
ridge, where a herder walks the slope -> through the rock face's doorway into the cave -> walk
into the closed gate, which holds the leader without trapping him -> pull the lever, whose
handle swings over, and pass the open gate -> take the satchel from the chest in the hall ->
the quest log -> follow the guide arrow to the crystal of the last chamber: the chapter result
-> walk on -> save at the ridge's save stone -> quit; a second start continues the save on the
ridge.

It checks what the player sees (the kept frames: the ridge's field and the leader, the lever's
red knob before and after the pull, the herder in two frames, the texts of the quest log and
the chapter result) and what the game holds: the level the link leads to (the leader at the
ridge's arrival point); the rooms the portal pass draws and culls (from the slope the last
chamber, behind two doorways and out of view, is culled; the slope stays drawn while the
camera's eye stands over it, and once the eye has followed into the cave the slope behind it is
culled); the guide arrow's next stop on the way to the quest's target; the gold,
the items and the quests active and done; the herder's place; the trophy file's bytes and the
save slot's level and place.

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while a level is missing
from the asset folder (1 under CI=true).
"""

import glob
import math
import os
import struct
import sys

sys.dont_write_bytecode = True
import driver as d  # noqa: E402

SEED = 1
# Places of content/levels/demo_field.py and demo_ridge.py, world x and y.
BRAM_AT = (240, 320)
FIELD_EAST = (1450, 600)
EAST_OF_BRAM = (800, 700)
LINK_RIDGE = (1600, 2400)
RIDGE_START = (0, -700)
CAVE_MOUTH = (0, 1000)
# The rock face's middle line.
FACE_Y = 600
LEVER_AT = (300, 1100)
LEVER_SOUTH = (300, 760)
# The gate's bars stand across the doorway at y 1500, 40 deep either side.
GATE_Y = 1500
GATE_FRONT = (0, 1300)
HALL_DOOR = (0, 1750)
CHEST_AT = (-500, 2000)
CHEST_NAME = "chest_satchel"
END_DOOR = (850, 1900)
# The last chamber begins at x 820; the crystal's plinth stands from x 1220.
END = (820, 1900)
FINALE_AT = (1150, 1900)
SAVE_AT = (1000, 1650)
# Round the crystal's plinth (x 1220 to 1380, y 1820 to 1980) by its north and east sides.
WALK_ON = [(1150, 2150), (1480, 2150)]
SAVE_EAST = (1480, 1650)
SAVE_NAME = "ridge_save"
RIDGE_ROOMS = {"ridge_out", "cave_mouth", "cave_hall", "cave_end"}
HERDER = "ridge_herder"
# The herder's walk between the two frames: far enough on the ground and on the screen that a
# frame shows him elsewhere (his route's legs are far longer).
HERDER_WALK, HERDER_SCREEN = 60, 25
# Quests of content/scripts/questdefine.lua, the items of the satchel's reward and the
# trophy it earns (content/tables/ITEM_VALUE.tsv, TrophyDefine.lua).
QUEST_TALK_TO_BRAM, QUEST_FIND_SATCHEL, QUEST_RIDGE_HEART = 10, 12, 13
SATCHEL_ITEM, CHARM_ITEM, SATCHEL_GOLD = 29001, 13001, 100
TROPHY_SATCHEL = 1
TROPHY_FILE, TROPHY_VERSION, TROPHY_SIZE = "KV_Trophy.sav", 2, 28
# Texts of content/tables/TEXT_VALUE.tsv: quest titles, bodies and log lines, and the
# chapter result's lines.
TEXT_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "tables",
                          "TEXT_VALUE.tsv")
TEXT_HEART, TEXT_HEART_BODY = 3024, 3025
TEXT_SATCHEL_LOG, TEXT_BRAM_LOG = 3022, 3027
TEXT_CHAPTER_LINE = 2182


def is_knob(p):
    """The red of the lever's knob (content/models/make_models.py), which the ridge has nowhere else."""
    return p[0] >= 170 and p[1] <= 80 and p[2] <= 70


def rooms(game, since=0):
    """(shown, hidden) of the last room line from log line number since on, or None."""
    match = game.last("rooms", since)
    return (set(match.group(2).split()), set(match.group(3).split())) if match else None


def wait_holdings(game, what, test):
    """Waits until the holdings satisfy test(gold, items, active, done)."""
    try:
        return game.wait(lambda: (lambda h: h if h and test(*h) else None)(game.holdings()), 5 * d.SECOND, what)
    except d.StepFailed:
        raise d.StepFailed("%s: the party holds %s" % (what, game.holdings()))


def wait_arrow(game, what, stop):
    """The arrow shown towards stop, or towards one of the stops of a tuple."""
    stops = stop if isinstance(stop, tuple) else (stop,)

    def pointing():
        match = game.last("arrow")
        return match and match.group(2) == "shown" and match.group(3) in stops
    try:
        game.wait(pointing, 5 * d.SECOND, what)
    except d.StepFailed:
        match = game.last("arrow")
        raise d.StepFailed("%s: the guide arrow is %s, not shown towards %s" % (what, match and match.group(0), stop))


def texts():
    """Row number -> text of the English text table and its parts."""
    rows = {}
    parts = glob.glob(os.path.join(os.path.splitext(TEXT_TABLE)[0] + ".d", "*.tsv"))
    for name in [TEXT_TABLE] + sorted(parts):
        with open(name, encoding="utf-8") as f:
            for line in f:
                cells = line.rstrip("\n").split("\t")
                if len(cells) >= 4 and cells[0].isdigit():
                    rows[int(cells[0])] = cells[3]
    return rows


def knob(shot):
    """(count, centre x, centre y) of the lever's red knob in a frame."""
    image = d.frame_image(shot)
    width = image.size[0]
    xs, ys = [], []
    for i, p in enumerate(image.getdata()):
        if is_knob(p):
            xs.append(i % width)
            ys.append(i // width)
    if not xs:
        return 0, None, None
    return len(xs), sum(xs) / len(xs), sum(ys) / len(ys)


def herder(game):
    match = game.last("walkers")
    return d.parse_walkers(match).get(HERDER) if match else None


def bram_asks(s):
    """Bram's lines: his quest is done and the satchel's follows; the guide arrow points to the
    clearing's wolf, the target of the first open quest (his wolves, which come with the satchel)."""
    game = s.game
    # By the trace: the guide arrow leads to him, but straight at it the walk meets the lever
    # by the path (play_path.py walks to him by the arrow).
    _, since = d.act_at(s, BRAM_AT, "bram", r"Screen: DIALOG shown", "the talk with Bram")
    game.wait_frames(d.SECOND)
    shot = s.keep("talk", "talk")
    d.talk_through(s, lambda: game.seen(r"Screen: JOYSTICK shown", since), "Bram's talk", 8)
    # Once his talk is over, notices name the quest it ended and the one he gives.
    game.wait_frames(d.SECOND)
    d.close_notices(s, "bram_notice", "Bram's talk", least=1)
    wait_holdings(game, "after Bram's lines",
                  lambda gold, items, active, done: QUEST_TALK_TO_BRAM in done and QUEST_FIND_SATCHEL in active)
    wait_arrow(game, "after Bram's lines", "wolf1")
    # The trace says it is shown: the frame shows it too.
    s.keep_until("arrow", "the guide arrow after Bram's lines", lambda shot: d.probe_arrow(shot, "after Bram's lines"),
                 3 * d.SECOND)
    return shot


def to_ridge(s):
    """The walk up the field's east side to the link; the ridge loads and the party stands at
    its arrival point with the rooms in view drawn, the guide arrow towards the cave."""
    game = s.game
    # North of the portal at the field's east end (x 1500, y 0), which leads back to the start.
    d.walk(s, EAST_OF_BRAM, lambda place, focus: d.near(place, EAST_OF_BRAM, 150), "walk east, north of the portal")
    d.walk(s, FIELD_EAST, lambda place, focus: d.near(place, FIELD_EAST, 250), "walk up the field's east side")
    since = game.mark()
    d.walk(s, LINK_RIDGE, lambda place, focus: game.seen(r"State: LEVEL_LEAVING ", since),
           "walk to the link to the ridge", stand=False)
    game.wait_state("FIELD", since, d.LOAD_FRAMES, "the ridge")
    game.wait_screen("LOADING", False, since, d.SCREEN_FRAMES, "the loading screen gone")
    game.wait_frames(2 * d.SECOND)
    shot = s.keep("ridge", "the ridge")
    d.probe_field(shot, "the ridge")
    place = game.leader()
    if not place or not d.near(place[0], RIDGE_START, 60):
        raise d.StepFailed("the link brought the leader to %s, not the ridge's arrival point %s" %
                           (place and place[0], RIDGE_START))
    seen = rooms(game, since)
    if not seen:
        raise d.StepFailed("the ridge's rooms show in no trace line")
    shown, hidden = seen
    if shown | hidden != RIDGE_ROOMS:
        raise d.StepFailed("the ridge's rooms are %s, not %s" % (sorted(shown | hidden), sorted(RIDGE_ROOMS)))
    # From the slope the doorway shows the first chamber; the last one lies out of view.
    if not {"ridge_out", "cave_mouth"} <= shown or "cave_end" not in hidden:
        raise d.StepFailed("from the slope the rooms shown are %s and hidden %s" % (sorted(shown), sorted(hidden)))
    # The arrow leads first to an open quest whose target lies in the level the party is in: on
    # the ridge, Bram's satchel, by the way up the slope towards the cave (not back at the link
    # to the field, where the wolves this path leaves alone wait).
    wait_arrow(game, "on the ridge", "gl_node_1_2")
    return shot


def herder_walks(s):
    """The herder on the slope, in two frames: his place moved, and where he stood in the first
    frame the second shows something else, and the other way round. He stands a while at each
    end of his route: the second frame is the first after he has walked on far enough."""
    game = s.game
    a = game.wait(lambda: herder(game), 5 * d.SECOND, "a walker named %s on the ridge" % HERDER)
    first = s.keep("herder_1", "the herder on the slope")
    a = herder(game)

    def walked():
        b = herder(game)
        return b if (math.hypot(a[0] - b[0], a[1] - b[1]) >= HERDER_WALK and
                     math.hypot(a[2] - b[2], a[3] - b[3]) >= HERDER_SCREEN) else None
    try:
        game.wait(walked, 30 * d.SECOND, "the herder walks on")
    except d.StepFailed:
        raise d.StepFailed("the herder stood at %s and then at %s" % (a, herder(game)))
    second = s.keep("herder_2", "the herder on the slope")
    b = herder(game)
    for x, y in (a[2:], b[2:]):
        if not (40 <= x < d.WIDTH - 40 and 60 <= y < d.HEIGHT - 60):
            raise d.StepFailed("the herder is out of the frame at %s" % ((x, y),))
    if math.hypot(a[2] - b[2], a[3] - b[3]) < HERDER_SCREEN:
        raise d.StepFailed("the herder shows at %s and then at %s" % (a[2:], b[2:]))
    one, two = d.frame_image(first), d.frame_image(second)
    for x, y in (a[2:], b[2:]):
        box = (x - 15, y - 30, x + 15, y + 30)
        changed = sum(1 for p, q in zip(one.crop(box).getdata(), two.crop(box).getdata())
                      if sum(abs(u - v) for u, v in zip(p, q)) > 60)
        if changed < 150:
            raise d.StepFailed("the frames hardly differ where the herder walked (%d pixels at %s)" % (changed, (x, y)))
    return second


def eye(game):
    """(x, y, z) of the camera's eye in the last camera line."""
    match = game.last("camera")
    if not match:
        raise d.StepFailed("no camera line in the trace")
    return tuple(float(match.group(i)) for i in (2, 3, 4))


def through_the_doorway(s):
    """The walk through the rock face's doorway into the cave: the chamber ahead is drawn, and
    so is the slope while the camera's eye behind the leader still stands over it."""
    game = s.game
    since = game.mark()
    d.walk(s, (0, 300), lambda place, focus: place[1] > 200, "walk to the rock face")
    # Past the rock face (y 600) the leader is in the first chamber.
    d.walk(s, CAVE_MOUTH, lambda place, focus: place[1] > 750, "walk into the cave")
    game.wait_frames(d.SECOND)
    shot = s.keep("portal_view", "the view through the cave's doorways")
    seen = rooms(game, since)
    if not seen:
        raise d.StepFailed("no room changed on the walk into the cave")
    shown, hidden = seen
    at = eye(game)
    if "cave_mouth" not in shown or (at[1] < FACE_Y and "ridge_out" not in shown):
        raise d.StepFailed("inside the cave, the eye at %s, the rooms shown are %s and hidden %s" %
                           (at, sorted(shown), sorted(hidden)))
    return shot


def closed_gate_holds(s):
    """The closed gate across the hall's doorway: pushing into it for four seconds, the leader
    stops in front of its bars, and walks away again."""
    game = s.game
    d.walk_route(s, [(150, 1250), GATE_FRONT], "walk to the closed gate")
    since = game.mark()
    game.press(d.STICK_CENTRE)
    # Straight ahead, away from the camera: the stick pushed up.
    game.point_at((d.STICK_CENTRE[0], d.STICK_CENTRE[1] - d.STICK_REACH))
    game.wait_frames(4 * d.SECOND)
    game.release()
    d.settle(game)
    furthest = max(float(m.group(3)) for m in
                   (d.TRACE_RE["leader"].search(line) for line in game.lines[since:]) if m)
    place = game.leader()[0]
    if furthest > GATE_Y - 40:
        raise d.StepFailed("the leader went into the closed gate, to y %.0f" % furthest)
    if place[1] < GATE_FRONT[1] + 40:
        raise d.StepFailed("the push did not walk the leader towards the gate (%s)" % (place,))
    shot = s.keep("gate_closed", "the leader before the closed gate")
    d.walk_route(s, [GATE_FRONT, (150, 1150)], "walk back from the closed gate")
    return shot


def pull_lever(s):
    """The lever in focus and the action button: a notice says that the gate's bars sink, and
    once it is closed the handle stands swung over (the red knob moved in the frame)."""
    game = s.game
    # From the south, so that the camera behind the leader looks at the lever past him.
    d.walk_route(s, [(120, 900), LEVER_SOUTH], "walk south of the lever")
    d.walk(s, LEVER_AT, lambda place, focus: focus == "ridge_lever", "walk to the lever")
    game.wait_frames(d.SECOND // 2)
    before = s.keep("lever", "the lever before the pull")
    game.tap(d.action_button(s, "lever", "the lever's action button"))
    game.wait_frames(3 * d.SECOND)
    if d.close_notice(s, "bars_sink", "the notice of the bars sinking") is None:
        raise d.StepFailed("no notice over the field after the pull")
    after = s.keep("gate_open", "the lever pulled and the gate open")
    (count_a, xa, ya), (count_b, xb, yb) = knob(before), knob(after)
    if count_a < 12 or count_b < 12:
        raise d.StepFailed("the lever's knob shows in %d and %d pixels" % (count_a, count_b))
    if math.hypot(xa - xb, ya - yb) < 4:
        raise d.StepFailed("the lever's knob stayed at (%.0f, %.0f)" % (xa, ya))
    return after


def through_the_gate(s):
    """The gate open: the leader walks through its doorway into the hall; the camera's eye
    follows him into the cave, and the slope behind it is culled."""
    game = s.game
    d.walk_route(s, [(150, 1250), GATE_FRONT, HALL_DOOR], "walk through the open gate")
    place = game.leader()[0]
    if place[1] < GATE_Y + 100:
        raise d.StepFailed("the leader did not pass the gate: %s" % (place,))
    game.wait_frames(d.SECOND)
    shown, hidden = rooms(game)
    at = eye(game)
    if at[1] <= FACE_Y + 20 or "cave_hall" not in shown or "ridge_out" not in hidden:
        raise d.StepFailed("in the hall, the eye at %s, the rooms shown are %s and hidden %s" %
                           (at, sorted(shown), sorted(hidden)))
    return s.keep("hall", "the hall behind the gate")


def take_satchel(s):
    """The chest in the hall: the satchel goes into the inventory, Bram's quest for it is done
    and pays its reward (gold, the charm, the trophy, written to the trophy file), the next
    quest is active and the completion log holds both of Bram's quests in order."""
    game = s.game
    gold = game.holdings()[0]
    d.walk_route(s, [(-250, 1850)], "walk into the hall")
    d.act_at(s, CHEST_AT, CHEST_NAME, r"Trace: frame \d+ holdings .* %d:" % SATCHEL_ITEM, "the chest", "chest")
    now, items, active, done = wait_holdings(
        game, "after the chest", lambda gold, items, active, done: SATCHEL_ITEM in items and QUEST_FIND_SATCHEL in done)
    game.wait_frames(d.SECOND)
    shot = s.keep("satchel", "the satchel taken")
    ok = d.find_button(shot, "OK")
    d.probe_text(shot, d.info_text(ok), "the name of the item found")
    game.tap(ok)
    game.wait_frames(d.SECOND)
    if now != gold + SATCHEL_GOLD or CHARM_ITEM not in items:
        raise d.StepFailed("the reward: gold %d (was %d), items %s" % (now, gold, items))
    if QUEST_RIDGE_HEART not in active:
        raise d.StepFailed("the quest after the satchel is not active: %s" % sorted(active))
    if [q for q in done if q in (QUEST_TALK_TO_BRAM, QUEST_FIND_SATCHEL)] != [QUEST_TALK_TO_BRAM, QUEST_FIND_SATCHEL]:
        raise d.StepFailed("the completion log is %s" % done)
    trophies = os.path.join(s.run, "data", TROPHY_FILE)
    game.wait(lambda: os.path.isfile(trophies), d.SCREEN_FRAMES, "the trophy file %s" % trophies)
    with open(trophies, "rb") as f:
        data = f.read()
    if len(data) != TROPHY_SIZE or struct.unpack_from("<I", data)[0] != TROPHY_VERSION or data[4 + TROPHY_SATCHEL] != 1:
        raise d.StepFailed("%s holds %s" % (TROPHY_FILE, data.hex()))
    return shot


def quest_log(s):
    """The in-game menu's quest log: the chain's next quest listed with its text, and the log of
    the two done, the latest first."""
    game = s.game
    text = texts()
    d.open_menu(s)
    since = game.mark()
    d.tap_button(s, d.MENU["quests"], r"Screen: SUB_QUEST shown", "the menu's quest log entry")
    listed = game.wait(lambda: game.last("quest log", since), 3 * d.SECOND, "the quest log's texts")
    buttons = d.bracketed(listed.group(2))
    if text[TEXT_HEART] not in buttons:
        raise d.StepFailed("the quest log lists %s, not %r" % (buttons, text[TEXT_HEART]))
    game.wait_frames(d.SECOND)
    # The quest's button, found by its title as the player reads it.
    game.tap(d.find_button(game.shot("the quest log"), text[TEXT_HEART]))

    def picked():
        match = game.last("quest log", since)
        return match if match and match.group(3) == text[TEXT_HEART_BODY] else None
    match = game.wait(picked, 3 * d.SECOND, "the picked quest's text")
    game.wait_frames(d.SECOND)
    shot = s.keep("quest_log", "the quest log")
    log = match.group(4)
    satchel, bram = log.find(text[TEXT_SATCHEL_LOG]), log.find(text[TEXT_BRAM_LOG])
    if satchel < 0 or bram < 0 or satchel > bram:
        raise d.StepFailed("the log of done quests reads %r" % log)
    d.probe_text(shot, (522, 138, 972, 256), "the picked quest's text")
    d.probe_text(shot, (522, 308, 972, 516), "the log of done quests")
    d.tap_button(s, "Back", r"Screen: SUB_QUEST hidden", "back from the quest log")
    game.wait_frames(d.SECOND)
    d.tap_button(s, "Back", r"Screen: IN_GAME_MENU hidden", "back on the in-game menu")
    game.wait_frames(d.SECOND)
    return shot


def chapter_end(s):
    """The walk to the crystal of the last chamber; reaching it ends the chapter with its result
    screen, which says so. The walk steers by the trace. The quest picked in the log, the heart
    of the ridge, steers the guide arrow to the crystal though the field's wolves are still open."""
    game = s.game
    wait_arrow(game, "after the satchel, with the heart's quest picked", "ridge_finale")
    since = game.mark()

    def ended():
        return game.seen(r"Screen: CHAPTER_RESULT shown", since)
    for point in ((250, 1900), END_DOOR):
        d.walk(s, point, lambda place, focus, p=point: d.near(place, p, 110) or ended(),
               "walk to the crystal (towards %s)" % (point,))
    d.walk(s, FINALE_AT, lambda place, focus: ended(), "reach the crystal", stand=False)
    place = game.leader()[0]
    if place[0] < END[0]:
        raise d.StepFailed("the chapter ended outside the last chamber, at %s" % (place,))
    game.wait_frames(2 * d.SECOND)
    shot = s.keep("chapter_result", "the chapter result")
    line = game.wait(lambda: game.last("chapter result", since), 3 * d.SECOND, "the chapter result's texts")
    if texts()[TEXT_CHAPTER_LINE] not in d.bracketed(line.group(2)):
        raise d.StepFailed("the chapter result reads %s" % line.group(2))
    d.probe_text(shot, (112, 30, 912, 262), "the chapter result's lines")
    wait_holdings(game, "after the crystal", lambda gold, items, active, done: QUEST_RIDGE_HEART in done)
    return shot


def walk_on(s):
    """The chapter result closed, the game goes on: the leader walks again."""
    game = s.game
    d.tap_button(s, "OK", r"Screen: CHAPTER_RESULT hidden", "close on the chapter result")
    game.wait_frames(d.SECOND)
    start = game.leader()[0]
    d.walk_route(s, WALK_ON, "walk on after the chapter")
    end = game.leader()[0]
    if math.hypot(end[0] - start[0], end[1] - start[1]) < 150:
        raise d.StepFailed("the leader stayed at %s" % (start,))
    return s.keep("walk_on", "walking on after the chapter")


def save_on_ridge(s):
    """The save stone of the last chamber, walked to from the open side: a leader saved against
    a wall is pushed off it by the collision world when the save is loaded."""
    d.walk_route(s, [SAVE_EAST], "walk east of the save stone")
    shot = d.save_at_pad(s, SAVE_AT, SAVE_NAME)
    level = d.read_header(d.slot_path(s.run, d.SAVE_SLOT))[1]
    if level != "demo_ridge":
        raise d.StepFailed("the slot holds the level %r" % level)
    s.data["holdings"] = s.game.holdings()
    return shot


def continue_on_ridge(s):
    """The save continued from the title: the party stands on the ridge where it saved, with the
    rooms of the ridge drawn and the quests, gold and items it held."""
    game = s.game
    since = game.mark()
    shot = d.load_game(s)
    seen = rooms(game, since)
    if not seen or seen[0] | seen[1] != RIDGE_ROOMS:
        raise d.StepFailed("the loaded level's rooms are %s" % (seen,))
    want = s.data["holdings"]
    wait_holdings(game, "after the load",
                  lambda gold, items, active, done: (gold, items, active) == want[:3] and set(done) == set(want[3]))
    return shot


def steps(s, args):
    return [("title", d.to_title),
            ("new game", d.new_game),
            ("Bram's request", bram_asks),
            ("take the link to the ridge", to_ridge),
            ("a herder walks the slope", herder_walks),
            ("pass the cave's doorway", through_the_doorway),
            ("the closed gate holds", closed_gate_holds),
            ("pull the lever", pull_lever),
            ("pass the open gate", through_the_gate),
            ("take the satchel", take_satchel),
            ("the quest log", quest_log),
            ("the chapter's end", chapter_end),
            ("walk on", walk_on),
            ("save on the ridge", save_on_ridge),
            ("quit", d.quit_game),
            ("title again", d.start_again),
            ("continue on the ridge", continue_on_ridge),
            ("quit again", d.quit_game)]


if __name__ == "__main__":
    sys.exit(d.run_path("world path", SEED, ["demo_field", "demo_ridge"], steps, __doc__))

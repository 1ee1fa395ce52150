#!/usr/bin/python3
"""Plays the demo's second area through the game process on an Xvfb display, driven by xdotool,
with the helpers of play_path.py (the game process, its log, the walks, the screenshots).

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
ridge's arrival point); the rooms the portal pass draws and culls ("Trace: ... rooms ..." lines
of --trace: from the slope the last chamber, behind two doorways and out of view, is culled;
inside the cave the slope behind the camera is culled too); the guide arrow's next stop on the
way to the quest's target ("Trace: ... arrow ..."); the gold, the items and the quests active
and done ("Trace: ... holdings ..."); the herder's place ("Trace: ... walkers ..."); the
trophy file's bytes and the save slot's level and place.

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while a level is missing
from the asset folder (1 under CI=true).
"""

import glob
import math
import os
import re
import struct
import sys
import time

sys.dont_write_bytecode = True
import play_path as pp  # noqa: E402

# Places of content/levels/demo_field.py and demo_ridge.py, world x and y.
FIELD_EAST = (1450, 600)
LINK_RIDGE = (1600, 2400)
RIDGE_START = (0, -700)
CAVE_MOUTH = (0, 1000)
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
# Screen points: the in-game menu's quest log entry, the quest log's first quest and its back
# button, the chapter result's close button (content/menus/*.txt); the quest buttons stand
# QUEST_STEP apart.
MENU_QUESTS = (645, 330)
QUEST_FIRST = (260, 153)
QUEST_STEP = 52
QUEST_BACK = (512, 558)
MENU_BACK = (875, 550)
CHAPTER_CLOSE = (512, 532)
# The popup naming the item a chest gave, and its OK button.
ITEM_POPUP_TEXT = (222, 125, 802, 165)
ITEM_POPUP_OK = (512, 440)


def is_knob(p):
    """The red of the lever's knob (content/models/make_models.py), which the ridge has nowhere else."""
    return p[0] >= 170 and p[1] <= 80 and p[2] <= 70


def levels_present(asset_dir):
    return all(os.path.isfile(os.path.join(asset_dir, "data", "3d", "map", name + ".bdae"))
               for name in ("demo_field", "demo_ridge"))


def rooms(game, since=0):
    """(frame, shown, hidden) of every room line from log line number since on."""
    game._drain()
    found = []
    for line in game.lines[since:]:
        match = re.search(r"Trace: frame (\d+) rooms shown(.*) hidden(.*)$", line)
        if match:
            found.append((int(match.group(1)), set(match.group(2).split()), set(match.group(3).split())))
    return found


def holdings(game):
    """(gold, {item: count}, active quests, done quests) of the last holdings line, or None."""
    match = game.last_match(r"Trace: frame \d+ holdings gold (\d+) items(.*) quests(.*) done(.*)$")
    if not match:
        return None
    items = dict(tuple(int(v) for v in entry.split(":")) for entry in match.group(2).split())
    return (int(match.group(1)), items, {int(q) for q in match.group(3).split()},
            [int(q) for q in match.group(4).split()])


def wait_holdings(game, t, what, test):
    """Waits until the holdings satisfy test; fails with the last ones seen."""
    deadline = time.monotonic() + t
    while True:
        now = holdings(game)
        if now and test(*now):
            return now
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: the party holds %s" % (what, now))
        time.sleep(0.5)


def arrow(game):
    """(shown, next stop) of the last arrow line, or None."""
    match = game.last_match(r"Trace: frame \d+ arrow (shown|hidden) towards (\S+)")
    return (match.group(1) == "shown", match.group(2)) if match else None


def wait_arrow(game, t, what, stop):
    deadline = time.monotonic() + t
    while arrow(game) != (True, stop):
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: the guide arrow is %s, not shown towards %s" % (what, arrow(game), stop))
        time.sleep(0.5)


def walk_to_focus(game, t, at, name, what):
    """Walks to a map object until it is in focus (the action button would use it)."""
    for _ in range(3):
        game.walk(at, lambda place, focus: focus == name, t * 2, what)
        time.sleep(1.0)
        if game.leader()[1] == name:
            return
    raise pp.StepFailed("%s: %s is not in focus (last trace %s)" % (what, name, game.leader()))


def near(place, point, reach):
    return math.hypot(place[0] - point[0], place[1] - point[1]) < reach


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


def walk_route(game, points, t, what, reach=110, battle=None):
    """Walks through each point in turn, re-aiming at every one: the route keeps clear of walls,
    pillars and the edges of doorways."""
    for point in points:
        game.walk(point, lambda place, focus, p=point: near(place, p, reach), t * 2,
                  "%s (towards %s)" % (what, point), battle)


def knob(shot):
    """(count, centre x, centre y) of the lever's red knob in a frame."""
    image = pp.frame(shot)
    width = image.size[0]
    xs, ys = [], []
    for i, p in enumerate(image.getdata()):
        if is_knob(p):
            xs.append(i % width)
            ys.append(i // width)
    if not xs:
        return 0, None, None
    return len(xs), sum(xs) / len(xs), sum(ys) / len(ys)


def walkers(game):
    """{name: (x, y, screen x, screen y)} of the last walkers line, or {}."""
    match = game.last_match(r"Trace: frame \d+ walkers(.*)$")
    if not match:
        return {}
    cells = match.group(1).split()
    found = {}
    for i in range(0, len(cells) - 5, 6):
        found[cells[i]] = (int(cells[i + 1]), int(cells[i + 2]), int(cells[i + 4]), int(cells[i + 5]))
    return found


def wait_match(game, pattern, since, t, what):
    """The last line from line number since on that matches, once there is one."""
    deadline = time.monotonic() + t
    while True:
        match = game.last_match(pattern, since)
        if match:
            return match
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: no log line /%s/ within %d s" % (what, pattern, t))
        time.sleep(0.5)


def bracketed(text):
    return re.findall(r"\[([^\]]*)\]", text)


def battle_on_the_way(path, game, t):
    """The wolf may meet the party on a field walk: the battle is fought and won there."""
    def fight():
        pp.battle_begins(path, game, t)
        pp.win_battle(path, game, t, True)
        pp.close_result(path, game, t, True)
    return fight


def bram_asks(path, game, t):
    """Bram's lines: his quest is done and the satchel's follows; the guide arrow points to the
    link to the ridge, where the satchel lies."""
    shot = pp.talk_to_npc(path, game, t, True, battle_on_the_way(path, game, t))
    wait_holdings(game, t, "after Bram's lines",
                  lambda gold, items, active, done: QUEST_TALK_TO_BRAM in done and QUEST_FIND_SATCHEL in active)
    wait_arrow(game, t, "after Bram's lines", "link_ridge")
    return shot


def to_ridge(path, game, t):
    """The walk up the field's east side to the link; the ridge loads and the party stands at
    its arrival point with the rooms in view drawn, the guide arrow towards the cave."""
    battle = battle_on_the_way(path, game, t)
    game.walk(FIELD_EAST, lambda place, focus: near(place, FIELD_EAST, 250), t * 2, "walk up the field's east side",
              battle)
    since = len(game.lines)
    game.walk(LINK_RIDGE, lambda place, focus: game.seen(r"State: LEVEL_LEAVING ", since), t * 2,
              "walk to the link to the ridge", battle)
    game.wait_state("LEVEL_LOADING", t, "the ridge loads")
    game.wait_state("FIELD", t * 3, "the ridge")
    game.wait_for(r"Screen: LOADING hidden", t, "loading screen gone")
    time.sleep(1.5)
    shot = path.keep(game, "ridge", "the ridge")
    pp.probe_field(shot, "the ridge")
    place = game.leader_place()
    if not place or not near(place[0], RIDGE_START, 60):
        raise pp.StepFailed("the link brought the leader to %s, not the ridge's arrival point %s" %
                            (place and place[0], RIDGE_START))
    seen = rooms(game, since)
    if not seen:
        raise pp.StepFailed("the ridge's rooms show in no trace line")
    _, shown, hidden = seen[-1]
    if shown | hidden != RIDGE_ROOMS:
        raise pp.StepFailed("the ridge's rooms are %s, not %s" % (sorted(shown | hidden), sorted(RIDGE_ROOMS)))
    # From the slope the doorway shows the first chamber; the last one lies out of view.
    if not {"ridge_out", "cave_mouth"} <= shown or "cave_end" not in hidden:
        raise pp.StepFailed("from the slope the rooms shown are %s and hidden %s" % (sorted(shown), sorted(hidden)))
    # The chest lies in the cave's navigation group: the arrow leads to the doorway's linker.
    wait_arrow(game, t, "on the ridge", "gl_node_1_2")
    return shot


def through_the_doorway(path, game, t):
    """The walk through the rock face's doorway into the cave: the slope, now behind the camera,
    is culled and the chambers ahead are drawn."""
    since = len(game.lines)
    game.walk((0, 300), lambda place, focus: place[1] > 200, t * 2, "walk to the rock face")
    # Past the rock face (y 600) the leader is in the first chamber; the stick is let go there.
    game.walk(CAVE_MOUTH, lambda place, focus: place[1] > 750, t * 2, "walk into the cave")
    game.settle()
    time.sleep(1.0)
    shot = path.keep(game, "portal_view", "the view through the cave's doorways")
    seen = rooms(game, since)
    if not seen:
        raise pp.StepFailed("no room changed on the walk into the cave")
    _, shown, hidden = seen[-1]
    if "cave_mouth" not in shown or "ridge_out" not in hidden:
        raise pp.StepFailed("inside the cave the rooms shown are %s and hidden %s" % (sorted(shown), sorted(hidden)))
    return shot


def herder_walks(path, game, t):
    """The herder on the slope, in two frames a few steps apart: his place moved, and where he
    stood in the first frame the second shows something else, and the other way round."""
    deadline = time.monotonic() + t
    while HERDER not in walkers(game):
        if time.monotonic() > deadline:
            raise pp.StepFailed("no walker named %s on the ridge" % HERDER)
        time.sleep(0.5)
    first = path.keep(game, "herder_1", "the herder on the slope")
    a = walkers(game)[HERDER]
    # He stands a while at each end of his route: the second frame is kept until he has
    # walked on.
    time.sleep(2.5)
    seen = {}

    def walked(shot):
        seen["b"] = walkers(game)[HERDER]
        b = seen["b"]
        if math.hypot(a[0] - b[0], a[1] - b[1]) < 60:
            raise pp.StepFailed("the herder stood at %s and then at %s" % (a[:2], b[:2]))

    second = pp.keep_until(path, game, "herder_2", "the herder on the slope", walked, t)
    b = seen["b"]
    for x, y in (a[2:], b[2:]):
        if not (40 <= x < pp.WIDTH - 40 and 60 <= y < pp.HEIGHT - 60):
            raise pp.StepFailed("the herder is out of the frame at %s" % ((x, y),))
    if math.hypot(a[2] - b[2], a[3] - b[3]) < 25:
        raise pp.StepFailed("the herder shows at %s and then at %s" % (a[2:], b[2:]))
    one, two = pp.frame(first), pp.frame(second)
    for x, y in (a[2:], b[2:]):
        box = (x - 15, y - 30, x + 15, y + 30)
        changed = sum(1 for p, q in zip(one.crop(box).getdata(), two.crop(box).getdata())
                      if sum(abs(u - v) for u, v in zip(p, q)) > 60)
        if changed < 150:
            raise pp.StepFailed("the frames hardly differ where the herder walked (%d pixels at %s)" % (changed, (x, y)))
    return second


def closed_gate_holds(path, game, t):
    """The closed gate across the hall's doorway: pushing into it, the leader stops in front of
    its bars, and walks away again."""
    walk_route(game, [(150, 1250), GATE_FRONT], t, "walk to the closed gate")
    try:
        game.walk((0, 1900), lambda place, focus: place[1] > GATE_Y - 40, 8, "push into the closed gate")
    except pp.StepFailed:
        pass
    place = game.leader()[0]
    if place[1] > GATE_Y - 40:
        raise pp.StepFailed("the leader went into the closed gate, to %s" % (place,))
    shot = path.keep(game, "gate_closed", "the leader before the closed gate")
    walk_route(game, [GATE_FRONT, (150, 1150)], t, "walk back from the closed gate")
    return shot


def pull_lever(path, game, t):
    """The lever in focus and the action button: its handle swings over (the red knob moves in
    the frame) and the gate's bars sink."""
    # From the south, so that the camera behind the leader looks at the lever past him.
    walk_route(game, [(120, 900), LEVER_SOUTH], t, "walk south of the lever")
    walk_to_focus(game, t, LEVER_AT, "ridge_lever", "walk to the lever")
    game.settle()
    time.sleep(0.5)
    before = path.keep(game, "lever", "the lever before the pull")
    game.tap(pp.FIELD_TALK)
    time.sleep(2.5)
    after = path.keep(game, "gate_open", "the lever pulled and the gate open")
    (count_a, xa, ya), (count_b, xb, yb) = knob(before), knob(after)
    if count_a < 12 or count_b < 12:
        raise pp.StepFailed("the lever's knob shows in %d and %d pixels" % (count_a, count_b))
    if math.hypot(xa - xb, ya - yb) < 4:
        raise pp.StepFailed("the lever's knob stayed at (%.0f, %.0f)" % (xa, ya))
    return after


def through_the_gate(path, game, t):
    """The gate open: the leader walks through its doorway into the hall."""
    walk_route(game, [(150, 1250), GATE_FRONT, HALL_DOOR], t, "walk through the open gate")
    place = game.leader()[0]
    if place[1] < GATE_Y + 100:
        raise pp.StepFailed("the leader did not pass the gate: %s" % (place,))
    time.sleep(0.5)
    return path.keep(game, "hall", "the hall behind the gate")


def take_satchel(path, game, t, run):
    """The chest in the hall: the satchel goes into the inventory, Bram's quest for it is done
    and pays its reward (gold, the charm, the trophy, written to the trophy file), the next
    quest is active and the completion log holds both of Bram's quests in order."""
    gold, _, _, _ = holdings(game)
    walk_route(game, [(-250, 1850)], t, "walk into the hall")
    walk_to_focus(game, t, CHEST_AT, CHEST_NAME, "walk to the chest")
    game.tap(pp.FIELD_TALK)
    now, items, active, done = wait_holdings(
        game, t, "after the chest",
        lambda gold, items, active, done: SATCHEL_ITEM in items and QUEST_FIND_SATCHEL in done)
    time.sleep(1.0)
    shot = path.keep(game, "satchel", "the satchel taken")
    pp.probe_text(shot, ITEM_POPUP_TEXT, "the name of the item found")
    game.tap(ITEM_POPUP_OK)
    time.sleep(1.0)
    if now != gold + SATCHEL_GOLD or CHARM_ITEM not in items:
        raise pp.StepFailed("the reward: gold %d (was %d), items %s" % (now, gold, items))
    if QUEST_RIDGE_HEART not in active:
        raise pp.StepFailed("the quest after the satchel is not active: %s" % sorted(active))
    if [q for q in done if q in (QUEST_TALK_TO_BRAM, QUEST_FIND_SATCHEL)] != [QUEST_TALK_TO_BRAM, QUEST_FIND_SATCHEL]:
        raise pp.StepFailed("the completion log is %s" % done)
    trophies = os.path.join(run, "data", TROPHY_FILE)
    deadline = time.monotonic() + t
    while not os.path.isfile(trophies):
        if time.monotonic() > deadline:
            raise pp.StepFailed("no %s was written" % trophies)
        time.sleep(0.5)
    with open(trophies, "rb") as f:
        data = f.read()
    if len(data) != TROPHY_SIZE or struct.unpack_from("<I", data)[0] != TROPHY_VERSION or data[4 + TROPHY_SATCHEL] != 1:
        raise pp.StepFailed("%s holds %s" % (TROPHY_FILE, data.hex()))
    return shot


def quest_log(path, game, t):
    """The in-game menu's quest log: the chain's next quest listed with its text, and the log of
    the two done, the latest first."""
    text = texts()
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: IN_GAME_MENU shown"):
        if time.monotonic() > deadline:
            raise pp.StepFailed("the pause button did not open the in-game menu")
        game.tap(pp.FIELD_PAUSE)
        time.sleep(1.5)
    time.sleep(1.0)
    since = len(game.lines)
    game.tap(MENU_QUESTS)
    game.wait_for(r"Screen: SUB_QUEST shown", t, "the menu's quest log entry")
    buttons = bracketed(wait_match(game, r"Trace: frame \d+ quest log (.*) text \[", since, t, "the quest log's texts").group(1))
    if text[TEXT_HEART] not in buttons:
        raise pp.StepFailed("the quest log lists %s, not %r" % (buttons, text[TEXT_HEART]))
    time.sleep(1.0)
    game.tap((QUEST_FIRST[0], QUEST_FIRST[1] + QUEST_STEP * buttons.index(text[TEXT_HEART])))
    time.sleep(1.5)
    shot = path.keep(game, "quest_log", "the quest log")
    match = wait_match(game, r"Trace: frame \d+ quest log (.*) text \[%s\] log \[(.*)\]$" % re.escape(text[TEXT_HEART_BODY]),
                       since, t, "the picked quest's text")
    log = match.group(2)
    satchel, bram = log.find(text[TEXT_SATCHEL_LOG]), log.find(text[TEXT_BRAM_LOG])
    if satchel < 0 or bram < 0 or satchel > bram:
        raise pp.StepFailed("the log of done quests reads %r" % log)
    pp.probe_text(shot, (522, 138, 972, 332), "the picked quest's text")
    pp.probe_text(shot, (522, 396, 972, 504), "the log of done quests")
    since = len(game.lines)
    game.tap(QUEST_BACK)
    game.wait_for(r"Screen: SUB_QUEST hidden", t, "back from the quest log")
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: IN_GAME_MENU hidden", since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("back on the in-game menu did not bring the field")
        if game.seen(r"Screen: IN_GAME_MENU shown", since):
            game.tap(MENU_BACK)
        time.sleep(1.5)
    time.sleep(1.0)
    return shot


def chapter_end(path, game, t):
    """The guide arrow leads to the crystal of the last chamber; reaching it ends the chapter
    with its result screen, which says so."""
    wait_arrow(game, t, "after the satchel", "ridge_finale")
    since = len(game.lines)
    ended = lambda: game.seen(r"Screen: CHAPTER_RESULT shown", since)  # noqa: E731
    for point in ((250, 1900), END_DOOR, FINALE_AT):
        game.walk(point, lambda place, focus, p=point: near(place, p, 110) or ended(), t * 2,
                  "walk to the crystal (towards %s)" % (point,))
        if ended():
            break
    else:
        game.walk(FINALE_AT, lambda place, focus: ended(), t, "reach the crystal")
    place = game.leader()[0]
    if place[0] < END[0]:
        raise pp.StepFailed("the chapter ended outside the last chamber, at %s" % (place,))
    time.sleep(2.0)
    shot = path.keep(game, "chapter_result", "the chapter result")
    line = wait_match(game, r"Trace: frame \d+ chapter result (.*)$", since, t, "the chapter result's texts")
    if texts()[TEXT_CHAPTER_LINE] not in bracketed(line.group(1)):
        raise pp.StepFailed("the chapter result reads %s" % line.group(1))
    pp.probe_text(shot, (112, 30, 912, 262), "the chapter result's lines")
    wait_holdings(game, t, "after the crystal", lambda gold, items, active, done: QUEST_RIDGE_HEART in done)
    return shot


def walk_on(path, game, t):
    """The chapter result closed, the game goes on: the leader walks again."""
    since = len(game.lines)
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: CHAPTER_RESULT hidden", since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("close on the chapter result did not close it")
        game.tap(CHAPTER_CLOSE)
        time.sleep(1.5)
    time.sleep(1.0)
    start = game.leader()[0]
    walk_route(game, WALK_ON, t, "walk on after the chapter")
    end = game.leader()[0]
    if math.hypot(end[0] - start[0], end[1] - start[1]) < 150:
        raise pp.StepFailed("the leader stayed at %s" % (start,))
    return path.keep(game, "walk_on", "walking on after the chapter")


def save_on_ridge(path, game, t, run, saved):
    """The save stone of the last chamber, walked to from the open side: a leader saved against
    a wall is pushed off it by the collision world when the save is loaded."""
    walk_route(game, [SAVE_EAST], t, "walk east of the save stone")
    shot = pp.save_at_pad(path, game, t, run, True, saved, None, pad_at=SAVE_AT, pad_name=SAVE_NAME)
    level = pp.read_header(pp.slot_path(run, pp.SAVE_SLOT))[1]
    if level != "demo_ridge":
        raise pp.StepFailed("the slot holds the level %r" % level)
    saved.append(holdings(game))
    return shot


def continue_on_ridge(path, game, t, saved):
    """The save continued from the title: the party stands on the ridge where it saved, with the
    rooms of the ridge drawn and the quests, gold and items it held."""
    since = len(game.lines)
    shot = pp.load_game(path, game, t, saved[:2])
    seen = rooms(game, since)
    if not seen or seen[-1][1] | seen[-1][2] != RIDGE_ROOMS:
        raise pp.StepFailed("the loaded level's rooms are %s" % (seen[-1:] or "none"))
    want = saved[2]
    wait_holdings(game, t, "after the load",
                  lambda gold, items, active, done: (gold, items, active) == want[:3] and set(done) == set(want[3]))
    return shot


def main():
    args = pp.path_arguments()
    if not args:
        return 1
    if not levels_present(args.assets):
        print("%s: the demo's levels are not in the asset folder" % ("FAIL (CI=true)" if pp.IN_CI else "SKIP"))
        return pp.SKIP
    path = pp.fresh_path(args)
    run = pp.prepare_run_dir(args.out, args.assets)
    display = pp.Xvfb()
    status = 0
    t = args.timeout
    game = None
    saved = []

    def second_start():
        nonlocal game
        game = pp.Game(args.game, run, os.path.join(args.out, "game_shots2"), display.display,
                       os.path.join(args.out, "game2.log"))
        return pp.to_title(path, game, t)

    steps = [("title", lambda: pp.to_title(path, game, t)),
             ("new game", lambda: pp.new_game(path, game, t)),
             ("Bram's request", lambda: bram_asks(path, game, t)),
             ("take the link to the ridge", lambda: to_ridge(path, game, t)),
             ("a herder walks the slope", lambda: herder_walks(path, game, t)),
             ("pass the cave's doorway", lambda: through_the_doorway(path, game, t)),
             ("the closed gate holds", lambda: closed_gate_holds(path, game, t)),
             ("pull the lever", lambda: pull_lever(path, game, t)),
             ("pass the open gate", lambda: through_the_gate(path, game, t)),
             ("take the satchel", lambda: take_satchel(path, game, t, run)),
             ("the quest log", lambda: quest_log(path, game, t)),
             ("the chapter's end", lambda: chapter_end(path, game, t)),
             ("walk on", lambda: walk_on(path, game, t)),
             ("save on the ridge", lambda: save_on_ridge(path, game, t, run, saved)),
             ("quit", lambda: pp.quit_game(game, t)),
             ("title again", second_start),
             ("continue on the ridge", lambda: continue_on_ridge(path, game, t, saved)),
             ("quit again", lambda: pp.quit_game(game, t))]

    try:
        game = pp.Game(args.game, run, os.path.join(args.out, "game_shots"), display.display,
                       os.path.join(args.out, "game.log"))
        for name, body in steps:
            path.step(name, body)
    except pp.StepFailed:
        status = 1
        game.xdo("mouseup", 1)
    finally:
        if game and game.proc.poll() is None:
            game.close(30)
        display.close()
    done = {name for name, _, _ in path.results}
    for name, _ in steps:
        if name not in done:
            path.results.append((name, "STOP", "after a failure"))
    print("\nworld path (logs and shots in %s):" % args.out)
    for name, result, detail in path.results:
        print("  %-28s %-4s %s" % (name, result, detail))
    return status


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Plays the demo's second area through the game process on an Xvfb display, driven by xdotool,
with the helpers of play_path.py (the game process, its log, the walks, the screenshots).

title -> new game -> talk to Bram, whose request sends the party to the ridge for his satchel
-> walk the field's east side, out of the wolf's reach, to the link beyond the clearing -> the
ridge -> through the rock face's doorway into the cave -> pull the lever -> quit.

It checks what the player sees (the kept frames: the ridge's field and the leader) and what the
game holds: the level the link leads to (the leader at the
ridge's arrival point); the rooms the portal pass draws and culls ("Trace: ... rooms ..." lines
of --trace: from the slope the last chamber, behind two doorways and out of view, is culled;
inside the cave the slope behind the camera is culled too); the guide arrow's next stop on the
way to the quest's target ("Trace: ... arrow ..."); the gold, the items and the quests active
and done ("Trace: ... holdings ...").

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while a level is missing
from the asset folder (1 under CI=true).
"""

import argparse
import math
import os
import re
import shutil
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
RIDGE_ROOMS = {"ridge_out", "cave_mouth", "cave_hall", "cave_end"}
# Quests of content/scripts/questdefine.lua.
QUEST_TALK_TO_BRAM, QUEST_FIND_SATCHEL = 10, 12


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


def pull_lever(path, game, t):
    """The lever in focus and the action button: its clip plays and the gate's bars sink."""
    walk_to_focus(game, t, LEVER_AT, "ridge_lever", "walk to the lever")
    game.tap(pp.FIELD_TALK)
    time.sleep(2.5)
    return path.keep(game, "gate_open", "the lever pulled and the gate open")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--assets", required=True, help="the build's asset folder run/app/native/data")
    parser.add_argument("--out", required=True, help="a folder under the build tree for the run and the shots")
    parser.add_argument("--timeout", type=int, default=120, help="seconds a step may wait for its log line")
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.assets = os.path.abspath(args.assets)
    args.out = os.path.abspath(args.out)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("%s is missing: run tools/setup" % tool)
            return 1
    if not levels_present(args.assets):
        print("%s: the demo's levels are not in the asset folder" % ("FAIL (CI=true)" if pp.IN_CI else "SKIP"))
        return pp.SKIP
    os.makedirs(args.out, exist_ok=True)
    path = pp.Path(args)
    shutil.rmtree(path.shots, ignore_errors=True)
    os.makedirs(path.shots)
    shutil.rmtree(os.path.join(args.out, "game_shots"), ignore_errors=True)
    run = pp.prepare_run_dir(args.out, args.assets)
    display = pp.Xvfb()
    status = 0
    t = args.timeout
    game = None
    steps = [("title", lambda: pp.to_title(path, game, t)),
             ("new game", lambda: pp.new_game(path, game, t)),
             ("Bram's request", lambda: bram_asks(path, game, t)),
             ("take the link to the ridge", lambda: to_ridge(path, game, t)),
             ("pass the cave's doorway", lambda: through_the_doorway(path, game, t)),
             ("pull the lever", lambda: pull_lever(path, game, t)),
             ("quit", lambda: pp.quit_game(game, t))]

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

#!/usr/bin/python3
"""Plays the party's content through the game process on an Xvfb display, driven by xdotool,
with the helpers of play_path.py (the game process, its log, the walks, the screenshots).

title -> new game -> the first battle, against the clearing's wolf -> a talk with Lysty by the
path, who joins -> the party order screen makes her the leader -> a talk with Orin, who starts
the battle of two against three (two wolves and a boar) -> in it Lysty binds herself to Zadozod
with Echo Bond, steals from the boar, steals again and finds nothing, calls the spirit Agir and
hexes a wolf (a hex that does not take before the battle ends is cast again in the next battle)
-> the result -> save at the save stone -> quit; then a second start that
continues the save with the party of two -> the world map to the ridge, where the herder
Taric's camp fire burns on the slope (a classic particle node of the level) -> a talk with
Taric, who joins as the third member -> the wolves attack the three (three against three): an
effect's particles, then Lysty's second limit break, Wolfsbane Rite, once her limit gauge is
full (its film in the sepia of the post effect, its damage) -> the result -> the party screens
with three members: the status screen pages through the three, the party order screen shows
them.

It checks what the player sees (the kept frames: the field after the join, the battle with
its five fighters, the spirit on the screen) and what the game and its files hold: the party
and its leader ("Trace: ... party ..." lines of --trace), the fighters of the battle and where
they stand on the screen ("Trace: ... fighter ..."), the creature called, the morph and the bond
("Trace: ... summon ...", "... morphed ...", "... synergy ..."), the stolen honey arriving in the
inventory while the battle runs ("Trace: ... holdings ..."), the save slot, which names both
members, the live particles of the effects and of the camp fire ("Trace: ... particles ..."),
each fighter's limit gauge ("... limit N/M key"), the post effect ("Trace: ... post effect ...")
and, in the frames, the fire's flames, the film's sepia and the three pages of the status
screen.

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while the field's level is
missing from the asset folder (1 under CI=true).
"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True
import play_path as pp  # noqa: E402
import shop_path as sp  # noqa: E402

# Places of content/levels/demo_field.py and of the field script's party block, world x and y.
LYSTY_AT = (-170, 1050)
ORIN_AT = (-500, -1000)
# Screen points of the 1024x600 movies (content/menus/*.txt): button centres. The battle HUD is
# laid out at 480x320 and drawn over the whole screen.
MENU_PARTY = (645, 260)
MENU_BACK = (875, 550)
ORDER_PLACE = [(190, 202), (525, 162)]
ORDER_OK = (660, 550)
BATTLE_SKILL = (237, 465)
# The party mode button: the others fight by themselves, or wait for the player's commands.
BATTLE_PARTY_MODE = (237, 570)
SKILL_LIST = [(474, 311 + 51 * k) for k in range(6)]
# The target buttons over the enemies; their entries fill them from the right.
TARGET_BUTTONS = [(512, 210), (704, 210), (896, 210)]
# Lysty's skills in the order of the battle's skill list (their order column in SKILL.tsv).
STEAL, SUMMON, HEX, BOND = range(4)
HEX_CASTS = 12
# What the content gives: the boar's honey (ITEM_VALUE.d/party.tsv), the spirit's key.
HONEY = 21201
SPIRIT = "agir"
# The battle's enemies from Orin's script, in their slots after the party's two.
ENEMIES = ["wolf", "boar", "wolf"]
BOAR_SLOT = 3
# The trace's state words of a fighter carrying out a skill (kind 4, attack) begin so.
ACTING = "40"
# The ridge (content/levels/demo_ridge.py, demo_ridge.lua): Taric by his fire on the slope.
TARIC_AT = (-330, -150)
# Two places south of the fire: walking from the first to the second the leader faces the fire,
# and the camera behind him sees it.
FIRE_VIEW = [(-420, -650), (-420, -450)]
# Lysty's second limit break, after her four skills in the skill list, on every enemy; its film
# plays in the kind-2 state (state words 0x02......), and its steps turn the post effect on.
LIMIT = 4
FILM = "2"
FILM_EFFECT = "sepia"
# The status screen's next member button (content/menus/inven_ipad.txt) and the party order
# screen's third place.
STATUS_NEXT = (748, 32)
STATUS_CLOSE = (960, 32)
ORDER_CANCEL = (880, 550)
ORDER_THIRD = (690, 130, 980, 194)


def party(game, since=0):
    """(members in order, leader) of the last party line from log line number since on, or None."""
    match = game.last_match(r"Trace: frame \d+ party (.*) leader (\S+)$", since)
    return (match.group(1).split(), match.group(2)) if match else None


def wait_party(game, members, leader, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        now = party(game)
        if now == (members, leader):
            return now
        time.sleep(0.5)
    raise pp.StepFailed("%s: the party is %s, not %s led by %s" % (what, party(game), members, leader))


def fighters(game):
    """The fighters of the last traced battle frame: slot -> (side, x, y, hp, gauge, gauge max, queued,
    character key)."""
    game._drain()
    frame, found = None, {}
    for line in reversed(game.lines):
        match = re.search(r"Trace: frame (\d+) fighter (\d+) (party|enemy) (-?\d+) (-?\d+) hp (\S+) state \S+ "
                          r"gauge (\S+)/(\S+) queued (\d)(?: limit \S+ (\S+))?", line)
        if not match:
            continue
        if frame is None:
            frame = match.group(1)
        elif match.group(1) != frame:
            break
        found[int(match.group(2))] = (match.group(3), int(match.group(4)), int(match.group(5)), float(match.group(6)),
                                      float(match.group(7)), float(match.group(8)), match.group(9) == "1",
                                      match.group(10))
    return found


def holdings_items(game, since=0):
    match = game.last_match(r"Trace: frame \d+ holdings gold \d+ items(.*) quests", since)
    if not match:
        return {}
    return {int(a): int(b) for a, b in (item.split(":") for item in match.group(1).split())}


def talk_through(game, t, what, ended):
    """Taps the dialogue box on, line by line, until ended() (a talk that a quest's script runs
    leaves the stick and the box as they are: its end shows in what the script did)."""
    deadline = time.monotonic() + t
    while not ended():
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: the talk did not end" % what)
        game.tap(pp.DIALOG_NEXT)
        time.sleep(1.0)


def npc_place(game, name, default):
    """Where the field character name stands in the last "npcs" trace line (it may have been
    pushed from its place), else default."""
    match = game.last_match(r"Trace: frame \d+ npcs .*\b%s (-?\d+) (-?\d+)" % re.escape(name))
    return (int(match.group(1)), int(match.group(2))) if match else default


def walk_and_talk(path, game, t, at, name, label, battle):
    """Walks to the character until it is in focus and taps the talk button: its box shows."""
    for _ in range(3):
        for attempt in range(4):
            try:
                game.walk(npc_place(game, name, at), lambda place, focus: focus == name, t, "walk to %s" % name,
                          battle)
            except pp.StepFailed:
                if attempt == 3:
                    raise
            time.sleep(1.0)
            if game.leader()[1] == name:
                break
        since = len(game.lines)
        # The box's slot stays on after an earlier talk: then the new talk writes no line of it.
        box = game.last_match(r"Screen: DIALOG (shown|hidden)")
        game.tap(pp.FIELD_TALK)
        if box and box.group(1) == "shown":
            time.sleep(2.0)
            if not game.seen(r"State: BATTLE_LOADING ", since):
                break
            met = game.wait_for(r"State: BATTLE_LOADING ", t, "talk to %s" % name)
        else:
            met = game.wait_for(r"Screen: DIALOG shown|State: BATTLE_LOADING ", t, "talk to %s" % name)
        if met.group(0).startswith("Screen:"):
            break
        game.cursor -= 1
        battle()
        time.sleep(1.0)
    else:
        raise pp.StepFailed("talk to %s: battles kept beginning" % name)
    time.sleep(1.0)
    return path.keep(game, label, "talk to %s" % name), since


def first_battle(path, game, t, has_level, fought):
    """The clearing's wolf: walked to, or met on the way there."""
    pp.needs_level(has_level)
    if fought:
        return "fought on the way"
    pp.enter_battle(path, game, t, has_level)
    pp.win_battle(path, game, t, has_level)
    return pp.close_result(path, game, t, has_level)


def lysty_joins(path, game, t, has_level, battle):
    pp.needs_level(has_level)
    if party(game) != (["zadozod"], "zadozod"):
        raise pp.StepFailed("before the talk the party is %s" % (party(game),))
    _, since = walk_and_talk(path, game, t, LYSTY_AT, "lysty_npc", "lysty_talk", battle)
    memory = []

    def joined():
        # Her memory is told in sepia: the frame of it is kept.
        if not memory and game.seen(r"Trace: frame \d+ post effect sepia", since):
            memory.append(path.keep(game, "memory_sepia", "Lysty's memory in sepia"))
        return party(game) == (["zadozod", "lysty"], "zadozod")

    talk_through(game, t, "Lysty's talk", joined)
    members = party(game)
    if not game.seen(r"Trace: frame \d+ post effect sepia", since):
        raise pp.StepFailed("Lysty's memory was not shown in sepia")
    wait_line(game, r"Trace: frame \d+ post effect -$", since, t, "the sepia's end")
    time.sleep(1.5)
    shot = path.keep(game, "lysty_joined", "Lysty joined")
    pp.probe_field(shot, "the field after Lysty joined")
    if game.leader()[1] == "lysty_npc":
        raise pp.StepFailed("Lysty still stands by the path as a villager after joining")
    return "%s, %s" % (" ".join(members[0]), shot)


def leader_change(path, game, t, has_level):
    pp.needs_level(has_level)
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: IN_GAME_MENU shown"):
        if time.monotonic() > deadline:
            raise pp.StepFailed("the pause button did not open the in-game menu")
        game.tap(pp.FIELD_PAUSE)
        time.sleep(1.5)
    time.sleep(1.0)
    path.keep(game, "menu_two", "the menu with two members")
    game.tap(MENU_PARTY)
    game.wait_for(r"Screen: LEADER_CHANGE shown", t, "the menu's party entry")
    time.sleep(1.5)
    path.keep(game, "order", "the party order screen")
    # Lysty's place, then the leader's: the two swap.
    game.tap(ORDER_PLACE[1])
    time.sleep(1.0)
    game.tap(ORDER_PLACE[0])
    time.sleep(1.0)
    shot = path.keep(game, "order_swapped", "the party order swapped")
    game.tap(ORDER_OK)
    wait_party(game, ["lysty", "zadozod"], "lysty", t, "the new order")
    time.sleep(1.0)
    # Back in the menu, its back button returns to the field.
    since = len(game.lines)
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: JOYSTICK shown", since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("back did not bring the field again")
        game.tap(MENU_BACK)
        time.sleep(1.5)
    time.sleep(1.0)
    field = path.keep(game, "lysty_leads", "Lysty leads")
    pp.probe_field(field, "the field with Lysty leading")
    return shot


def battle_of_three(path, game, t, has_level, battle):
    pp.needs_level(has_level)
    _, since = walk_and_talk(path, game, t, ORIN_AT, "orin", "orin_talk", battle)
    talk_through(game, t, "Orin's talk", lambda: game.seen(r"State: BATTLE_LOADING ", since))
    pp.battle_begins(path, game, t)
    # What this battle writes is read from here on.
    game.battle_since = since
    # Its first frames may explain a command in a popup: a person reads it, then OK.
    time.sleep(3.0)
    if game.seen(r"Screen: TUTORIAL shown", since):
        game.tap(pp.TUTORIAL_OK)
        time.sleep(1.5)
    deadline = time.monotonic() + t
    while True:
        now = fighters(game)
        sides = [now[s][0] for s in sorted(now)]
        if sides == ["party", "party", "enemy", "enemy", "enemy"]:
            break
        if time.monotonic() > deadline:
            raise pp.StepFailed("the battle shows the fighters %s, not two against three" % sides)
        time.sleep(0.5)
    names = game.last_match(r"Trace: frame \d+ battle state")
    shot = path.keep(game, "two_against_three", "two against three")
    return "%s %s" % (shot, names.group(0) if names else "")


def leader_ready(game):
    """Whether the fighter the player commands (slot 0, the leader) has a full gauge and no
    command queued."""
    lead = fighters(game).get(0)
    return bool(lead) and lead[4] >= lead[5] > 0 and not lead[6]


def battle_over(game, wait=0.0):
    """Whether the battle's result shows, waited for up to wait seconds."""
    deadline = time.monotonic() + wait
    while not game.seen(r"Screen: BATTLE_RESULT shown", game.battle_since):
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.5)
    return True


def wait_ready(game, t, what):
    deadline = time.monotonic() + t * 2
    while not leader_ready(game):
        # A tutorial popup holds the battle still until it is closed.
        read_tutorial(game)
        if game.seen(r"State: GAME_OVER ", game.battle_since):
            raise pp.StepFailed("%s: the party fell" % what)
        if battle_over(game):
            raise pp.StepFailed("%s: the battle ended first" % what)
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: Lysty's gauge did not fill" % what)
        time.sleep(0.3)
    time.sleep(0.5)


def lead_state(game):
    """(state word, queued) of the fighter in slot 0 in the last traced battle frame, or None."""
    lead = game.last_match(r"Trace: frame \d+ fighter 0 party \S+ \S+ hp \S+ state (\S+) gauge \S+ queued (\d)")
    return (lead.group(1), lead.group(2) == "1") if lead else None


def use_skill(game, t, skill, target, what):
    """Opens the skill list, picks the skill and taps the target button of the enemy in slot
    target (None: the last button, which holds every enemy for a skill on all of them and the
    second member for a skill on a friend; a function: the slot it picks from the standing
    enemies, slot -> fighter as fighters() gives them); tried again while Lysty neither queues
    nor starts it."""
    for _ in range(3):
        wait_ready(game, t, what)
        game.tap(BATTLE_SKILL)
        time.sleep(1.0)
        game.tap(SKILL_LIST[skill])
        time.sleep(1.0)
        # The frame of the aim, kept among the game's own shots.
        game.shot(t, "%s: the aim" % what)
        if target is None:
            # A skill on every enemy, or on a friend, is aimed by the target buttons above.
            game.tap(TARGET_BUTTONS[2])
        else:
            # The standing enemies fill the target buttons from the right, in slot order (the
            # camera may have turned a body off the screen).
            now = fighters(game)
            standing = [slot for slot in sorted(now) if now[slot][0] == "enemy"]
            if callable(target):
                target = target({slot: now[slot] for slot in standing})
            if target not in standing:
                raise pp.StepFailed("%s: no enemy stands in slot %s" % (what, target))
            game.tap(TARGET_BUTTONS[standing.index(target) + 3 - len(standing)])
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline:
            state = lead_state(game)
            if state and (state[1] or state[0].startswith(ACTING) or state[0].startswith(FILM + "0")):
                return
            time.sleep(0.2)
    raise pp.StepFailed("%s: three tries did not start it" % what)


def use_skill_on_the_living(game, t, skill, target, what, fallen=lambda: False):
    """use_skill, for a target that may fall while the skill is aimed: False when it has (the
    battle's result shows, or fallen() says so), where use_skill fails."""
    try:
        use_skill(game, t, skill, target, what)
        return True
    except pp.StepFailed:
        if battle_over(game, 10.0) or fallen():
            return False
        raise


def wait_line(game, pattern, since, t, what):
    deadline = time.monotonic() + t
    while True:
        match = game.last_match(pattern, since)
        if match:
            return match
        if game.seen(r"State: GAME_OVER ", since):
            raise pp.StepFailed("%s: the party fell" % what)
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: no log line /%s/ within %d s" % (what, pattern, t))
        time.sleep(0.2)


def steal(path, game, t):
    before = holdings_items(game).get(HONEY, 0)
    since = len(game.lines)
    use_skill(game, t, STEAL, BOAR_SLOT, "the steal")
    deadline = time.monotonic() + t
    while holdings_items(game, since).get(HONEY, 0) <= before:
        if time.monotonic() > deadline:
            raise pp.StepFailed("the steal from the boar brought no honey (items %s)" % holdings_items(game))
        time.sleep(0.3)
    if game.seen(r"Screen: BATTLE_RESULT shown", since):
        raise pp.StepFailed("the honey came with the result, not with the steal")
    return path.keep(game, "stolen", "the honey stolen")


def summon(path, game, t):
    since = len(game.lines)
    use_skill(game, t, SUMMON, None, "the call")
    pattern = r"Trace: frame \d+ summon %s of 0 (-?\d+) (-?\d+) state (\S+)" % SPIRIT
    match = wait_line(game, pattern, since, t, "the spirit's entry")
    # It rises out of the ground: its body comes into the frame while it strikes.
    deadline = time.monotonic() + t
    while True:
        match = game.last_match(pattern, since)
        x, y = int(match.group(1)), int(match.group(2))
        if 0 <= x < pp.WIDTH and 0 <= y < pp.HEIGHT:
            break
        if time.monotonic() > deadline:
            raise pp.StepFailed("the spirit stands off the screen at %d, %d" % (x, y))
        time.sleep(0.2)
    shot = path.keep(game, "summon", "the spirit Agir")
    # It leaves again: its line stops.
    deadline = time.monotonic() + t
    while True:
        last = game.last_match(r"Trace: frame (\d+) (summon %s|fighter 0 )" % SPIRIT, since)
        if last and last.group(2).startswith("fighter"):
            break
        if time.monotonic() > deadline:
            raise pp.StepFailed("the spirit did not leave")
        time.sleep(0.5)
    return "%s at %d, %d state %s" % (shot, x, y, match.group(3))


def party_control(game, t, full):
    """Taps the party mode button until the others wait for the player's commands (full) or
    fight by themselves again, as the battle's trace says."""
    deadline = time.monotonic() + t
    while True:
        mode = game.last_match(r"Trace: frame \d+ battle state \d+ paused \d full party control (\d)")
        if (mode and mode.group(1) == ("1" if full else "0")) or battle_over(game):
            return
        if time.monotonic() > deadline:
            raise pp.StepFailed("the party mode button did not turn the party's control %s" % ("full" if full else "back"))
        read_tutorial(game)
        game.tap(BATTLE_PARTY_MODE)
        time.sleep(1.5)


def hex_foe(path, game, t, casts):
    """The hex takes at its chance (the battle's morph chance): it is cast again, on the standing
    wolf with the most HP (else the foe with the most), until a foe shrinks; a hex that does not
    take shows its message. Meanwhile the others wait for commands, as a player would have them
    do, so that their blows end no battle before it. Returns the morph's line and the kept frame,
    or None when the casts did not take or the foes fell first."""
    def foe(standing):
        wolves = [slot for slot in standing if standing[slot][7] == "wolf"]
        return max(wolves or standing, key=lambda slot: standing[slot][3]) if standing else None

    party_control(game, t, True)
    try:
        for attempt in range(casts):
            if battle_over(game):
                return None
            since = len(game.lines)
            chosen = []
            if not use_skill_on_the_living(game, t, HEX, lambda standing: chosen.append(foe(standing)) or chosen[-1],
                                           "the hex"):
                return None
            deadline = time.monotonic() + 8
            while time.monotonic() < deadline:
                match = game.last_match(r"Trace: frame \d+ fighter %d morphed" % chosen[-1], since)
                if match:
                    shot = path.keep(game, "hexed", "the foe hexed")
                    return "%s after %d casts; %s" % (match.group(0), attempt + 1, shot)
                time.sleep(0.3)
        return None
    finally:
        party_control(game, t, False)


def hex_wolf(path, game, t, later):
    """The hex in the battle of two against three. Each cast takes at 40 %, and the battle may
    end first: a hex that has not taken is cast again in the next battle of the path (later)."""
    # Lysty's 80 MP hold the bond, the two steals, the spirit's call and twelve hexes (4 MP each).
    done = hex_foe(path, game, t, HEX_CASTS)
    if done:
        return done
    later.append(True)
    return "the hex did not take before the battle ended or Lysty's MP for it ran out: cast again in the next battle"


def hex_again(path, game, t):
    """The hex in the battle of three against three, for a player whose hex did not take in the
    battle before (Lysty's level-up refilled her MP)."""
    done = hex_foe(path, game, t, HEX_CASTS)
    if not done:
        raise pp.StepFailed("the hex did not take in the battle of two against three nor in this one")
    return done


def bond(path, game, t):
    since = len(game.lines)
    use_skill(game, t, BOND, None, "Echo Bond")
    match = wait_line(game, r"Trace: frame \d+ fighter 0 synergy with 1", since, t, "Echo Bond on Zadozod")
    shot = path.keep(game, "bond", "Echo Bond")
    repeat = wait_line(game, r"Trace: frame \d+ fighter 0 synergy repeated", since, t * 2, "Lysty repeating Zadozod's blow")
    return "%s; %s; %s" % (match.group(0), repeat.group(0), shot)


def empty_steal(path, game, t):
    """A second steal from the boar, whose honey is gone, finds nothing: its message shows."""
    if battle_over(game) or BOAR_SLOT not in fighters(game):
        return "the boar has fallen: left out"
    before = holdings_items(game)
    if not use_skill_on_the_living(game, t, STEAL, BOAR_SLOT, "the second steal", lambda: BOAR_SLOT not in fighters(game)):
        return "the boar fell as the steal was aimed: left out"
    time.sleep(2.0)
    shot = path.keep(game, "empty_steal", "the empty steal")
    if holdings_items(game) != before:
        raise pp.StepFailed("the second steal took %s (before %s)" % (holdings_items(game), before))
    return shot


def finish_battle(path, game, t):
    """Attacks on the first standing enemy until the battle is won. Once Lysty's limit gauge is
    full she ends it as a player would with the foes still many: Wolfsbane Rite on all of them
    (Zadozod, worn by the first battle, may have fallen by now)."""
    deadline = time.monotonic() + t * 4
    rite = False
    while not battle_over(game):
        if game.seen(r"State: GAME_OVER ", game.battle_since):
            raise pp.StepFailed("the party fell")
        if time.monotonic() > deadline:
            raise pp.StepFailed("the battle did not end with attack commands")
        read_tutorial(game)
        if not leader_ready(game):
            time.sleep(0.3)
            continue
        limit = lead_limit(game)
        if not rite and limit and limit[0] >= limit[1] > 0:
            rite = True
            # The last foe may fall to another blow meanwhile.
            use_skill_on_the_living(game, t, LIMIT, None, "Wolfsbane Rite on the three")
            time.sleep(1.0)
            continue
        game.tap(pp.BATTLE_ATTACK)
        time.sleep(0.5)
        enemies = game.enemies()
        if enemies:
            game.tap(enemies[0])
        time.sleep(1.0)
    # The loop ends on the result's line; the rite's aim shot may have moved the log's cursor
    # past it, so it is not waited for again.
    time.sleep(2.0)
    shot = path.keep(game, "result_of_three", "the result")
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: BATTLE_RESULT hidden", game.battle_since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("the result screen did not close")
        game.tap(pp.RESULT_CLOSE)
        time.sleep(1.0)
    game.wait_state("FIELD", t, "back to the field")
    time.sleep(2.0)
    field = path.keep(game, "field_after_three", "the field after the battle of three")
    pp.probe_field(field, "the field after the battle of three")
    return shot


def saved_with_both(run):
    with open(pp.slot_path(run, pp.SAVE_SLOT), "rb") as f:
        data = f.read()
    missing = [name for name in (b"zadozod", b"lysty") if name not in data]
    if missing:
        raise pp.StepFailed("the save slot does not name %s" % b", ".join(missing).decode())
    return "the slot names zadozod and lysty"


def flame(p):
    """A pixel of the camp fire's flames: its orange to yellow sparks (content/levels/kit/
    scenexml.py), brighter than the box of embers under them."""
    return p[0] >= 200 and 110 <= p[1] <= 225 and p[2] <= 130


def particles(game, since=0):
    """(live particles of the effects, {classic node: (count, x, y)}) of the last particles line."""
    match = game.last_match(r"Trace: frame \d+ particles resource (\d+) classic(.*)$", since)
    if not match:
        return None
    classic = {name: (int(n), int(x), int(y))
               for name, n, x, y in re.findall(r" (\S+) (\d+) at (-?\d+) (-?\d+)", match.group(2))}
    return int(match.group(1)), classic


def to_ridge(path, game, t):
    sp.open_menu(game, t)
    sp.world_map(path, game, t, "world_map", "field")
    shot, _ = sp.travel(path, game, t, sp.REGION_RIDGE, "ridge")
    return shot


def fire_on_screen(game, since, t):
    """The fire's (count, x, y) once it holds particles in the middle of the screen, else None."""
    deadline = time.monotonic() + t
    while time.monotonic() < deadline:
        now = particles(game, since)
        fire = now and now[1].get("ridge_fire")
        if fire and fire[0] > 0 and 80 <= fire[1] < pp.WIDTH - 80 and 100 <= fire[2] < pp.HEIGHT - 80:
            return fire
        time.sleep(0.5)
    return None


def camp_fire(path, game, t, battle):
    """The fire's node holds live particles, its flames stand where they are, and the frame shows
    flame colours there: the node draws. Seen from the arrival, else from a few steps towards it."""
    fire = fire_on_screen(game, len(game.lines), 8)
    if not fire:
        for stop in FIRE_VIEW:
            game.walk(stop, lambda place, focus, stop=stop: abs(place[0] - stop[0]) + abs(place[1] - stop[1]) < 100,
                      t, "walk towards the camp fire", battle)
        time.sleep(1.5)
        fire = fire_on_screen(game, len(game.lines), t)
    if not fire:
        raise pp.StepFailed("the camp fire shows no particles on the screen (%s)" % (particles(game),))
    shot = path.keep(game, "camp_fire", "the camp fire")
    # The point of the particles' middle may have moved a little by the kept frame.
    _, x, y = particles(game)[1]["ridge_fire"]
    box = (max(0, x - 70), max(0, y - 90), min(pp.WIDTH, x + 70), min(pp.HEIGHT, y + 70))
    flames = sum(1 for p in pp.frame(shot).crop(box).getdata() if flame(p))
    if flames < 20:
        raise pp.StepFailed("the camp fire's flames do not show in %s of %s (%d pixels)" % (box, shot, flames))
    return "%s: %d particles, %d flame pixels round %d, %d" % (shot, fire[0], flames, x, y)


def taric_joins(path, game, t, battle):
    if (party(game) or ([],))[0] != ["lysty", "zadozod"]:
        raise pp.StepFailed("before the talk the party is %s" % (party(game),))
    _, since = walk_and_talk(path, game, t, TARIC_AT, "taric_npc", "taric_talk", battle)
    talk_through(game, t, "Taric's talk", lambda: (party(game) or ([],))[0] == ["lysty", "zadozod", "taric"])
    shot = path.keep(game, "taric_joined", "Taric joined")
    return "%s: %s" % (" ".join(party(game)[0]), shot)


def three_against_three(path, game, t):
    """Taric's last line, then the wolves: a battle of three against three."""
    since = len(game.lines) - 1
    talk_through(game, t, "Taric's warning", lambda: game.seen(r"State: BATTLE_LOADING ", since))
    pp.battle_begins(path, game, t)
    game.battle_since = since
    time.sleep(3.0)
    # Taric in the party's third slot and three enemies in theirs (a member who fell in an
    # earlier battle takes his slot without standing in it).
    deadline = time.monotonic() + t
    while True:
        now = fighters(game)
        enemies = sorted(slot for slot in now if now[slot][0] == "enemy")
        if enemies == [3, 4, 5] and game.seen(r"Trace: frame \d+ fighter 2 party .* taric$", game.battle_since):
            break
        if time.monotonic() > deadline:
            raise pp.StepFailed("the battle shows the fighters %s, not three against three" % sorted(now))
        time.sleep(0.5)
    return path.keep(game, "three_against_three", "three against three")


def lead_limit(game):
    """(limit gauge, maximum) of the fighter in slot 0 in the last traced battle frame."""
    match = game.last_match(r"Trace: frame \d+ fighter 0 party .* queued \d limit (\d+)/(\d+)")
    return (int(match.group(1)), int(match.group(2))) if match else None


def read_tutorial(game):
    """A tutorial popup that shows in the battle (the limit gauge's, when a gauge first fills)
    holds the battle still: it is read, then closed with OK."""
    shown = game.last_match(r"Screen: TUTORIAL (shown|hidden)", game.battle_since)
    if shown and shown.group(1) == "shown":
        time.sleep(1.0)
        game.tap(pp.TUTORIAL_OK)
        time.sleep(1.0)


def strike(game, t, what):
    """One basic attack by the leader on the first standing enemy, once its gauge is full."""
    wait_ready(game, t, what)
    game.tap(pp.BATTLE_ATTACK)
    time.sleep(0.5)
    enemies = game.enemies()
    if enemies:
        game.tap(enemies[0])
    time.sleep(1.0)


def effect_particles(path, game, t):
    """Blows throw the hit sparks, an effect with particles of both families: while one flies
    the trace counts its live particles, and its frame is kept."""
    deadline = time.monotonic() + t * 2
    since = len(game.lines)
    while True:
        now = particles(game, since)
        if now and now[0] > 0:
            break
        if time.monotonic() > deadline:
            raise pp.StepFailed("no effect's particles were alive in the battle (%s)" % (now,))
        read_tutorial(game)
        if leader_ready(game):
            strike(game, t, "a blow for its sparks")
        time.sleep(0.2)
    shot = path.keep(game, "effect_particles", "an effect's particles")
    return "%s: %d live particles" % (shot, now[0])


def line_of(game, pattern, since):
    """The number of the first log line from since on that matches pattern, or None."""
    regex = re.compile(pattern)
    for number in range(since, len(game.lines)):
        if regex.search(game.lines[number]):
            return number
    return None


def enemy_hp(game):
    return {slot: f[3] for slot, f in fighters(game).items() if f[0] == "enemy"}


# A part of the frame that shows the scene and no part of the battle HUD (its buttons are blue).
SCENE_BOX = (0, 120, 320, 390)


def bluish(shot):
    """Pixels of the scene whose blue stands above their red: there are none in a sepia frame."""
    return sum(1 for p in pp.frame(shot).crop(SCENE_BOX).getdata() if p[2] > p[0] + 12)


def limit_break(path, game, t, before):
    """Blows until Lysty's limit gauge is full, then Wolfsbane Rite on every enemy: its film
    runs, the screen turns sepia (fewer bluish pixels than the battle's frame before), the foes
    lose HP, and the colours come back."""
    deadline = time.monotonic() + t * 4
    while True:
        limit = lead_limit(game)
        if limit and limit[0] >= limit[1] > 0:
            break
        if time.monotonic() > deadline:
            raise pp.StepFailed("Lysty's limit gauge did not fill (%s)" % (limit,))
        if battle_over(game):
            raise pp.StepFailed("the battle ended before Lysty's limit gauge filled (%s)" % (limit,))
        read_tutorial(game)
        if leader_ready(game):
            strike(game, t, "a blow for the limit gauge")
        time.sleep(0.3)
    time.sleep(1.0)
    read_tutorial(game)
    since = len(game.lines)
    hp = enemy_hp(game)
    use_skill(game, t, LIMIT, None, "Wolfsbane Rite")
    wait_line(game, r"Trace: frame \d+ fighter 0 party \S+ \S+ hp \S+ state %s0" % FILM, since, t, "the film's start")
    started = line_of(game, r"Trace: frame \d+ fighter 0 party \S+ \S+ hp \S+ state %s0" % FILM, since)
    wait_line(game, r"Trace: frame \d+ post effect %s$" % FILM_EFFECT, since, t, "the film's sepia")
    time.sleep(0.6)
    shot = path.keep(game, "limit_break", "Wolfsbane Rite")
    wait_line(game, r"Trace: frame \d+ post effect -$", started, t * 2, "the film's end of the sepia")
    wait_line(game, r"Trace: frame \d+ fighter 0 party \S+ \S+ hp \S+ state [^%s]" % FILM, started, t * 2,
              "the film's end")
    time.sleep(1.0)
    after = enemy_hp(game)
    hurt = [slot for slot in hp if after.get(slot, 0) < hp[slot]]
    if not hurt:
        raise pp.StepFailed("the film hurt no enemy (HP %s, then %s)" % (hp, after))
    tinted, plain = bluish(shot), bluish(before)
    if plain < 100 or tinted * 4 > plain:
        raise pp.StepFailed("the film's frame %s is not sepia: %d bluish pixels, %d in %s" % (shot, tinted, plain, before))
    return "%s: enemies %s hurt (HP %s -> %s), bluish pixels %d, %d before" % (shot, hurt, hp, after, tinted, plain)


def status_pages(path, game, t):
    """The status screen shows one member a page: its next button goes through the three and
    back to the first."""
    sp.open_menu(game, t)
    since = len(game.lines)
    game.tap(sp.MENU_STATUS)
    sp.wait_screen(game, "INVEN", t, "the menu's status entry", since)
    time.sleep(1.5)
    # A first visit may explain the screen in a tutorial popup.
    if game.seen(r"Screen: TUTORIAL shown", since):
        sp.tap_until(game, pp.TUTORIAL_OK, r"Screen: TUTORIAL hidden", t, "the status tutorial's OK")
        time.sleep(1.0)
    pages = [path.keep(game, "status_page1", "the status of the first member")]
    for k in range(3):
        game.tap(STATUS_NEXT)
        time.sleep(1.5)
        pages.append(path.keep(game, "status_page%d" % (k + 2), "the status after %d taps on next" % (k + 1)))
    figures = [pp.frame(p).crop(sp.STATUS_FIGURES).tobytes() for p in pages]
    if len(set(figures[:3])) != 3:
        raise pp.StepFailed("the three pages do not show three members' figures: %s" % pages[:3])
    if figures[3] != figures[0]:
        raise pp.StepFailed("the next button after the third member did not come back to the first")
    since = len(game.lines)
    game.tap(STATUS_CLOSE)
    sp.wait_screen(game, "IN_GAME_MENU", t, "the status screen's close button", since)
    time.sleep(1.0)
    return " ".join(os.path.basename(p) for p in pages)


def order_of_three(path, game, t):
    """The party order screen holds the third member in its third place."""
    game.tap(MENU_PARTY)
    game.wait_for(r"Screen: LEADER_CHANGE shown", t, "the menu's party entry")
    time.sleep(1.5)
    shot = path.keep(game, "order_three", "the party order with three")
    pp.probe_text(shot, ORDER_THIRD, "the third place's name")
    since = len(game.lines)
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: JOYSTICK shown", since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("cancel and back did not bring the field again")
        game.tap(ORDER_CANCEL if not game.seen(r"Screen: LEADER_CHANGE hidden", since) else MENU_BACK)
        time.sleep(1.5)
    return shot


def main():
    args = pp.path_arguments()
    if not args:
        return 1
    path = pp.fresh_path(args)
    has_level = pp.level_present(args.assets)
    run = pp.prepare_run_dir(args.out, args.assets)
    display = pp.Xvfb()
    status = 0
    t = args.timeout
    game = None
    fought = []
    saved = []
    hex_later = []

    def battle_on_the_way():
        path.step("battle on the way", lambda: pp.battle_begins(path, game, t))
        path.step("win the battle", lambda: pp.win_battle(path, game, t, has_level))
        path.step("close the result", lambda: pp.close_result(path, game, t, has_level))
        fought.append(True)

    try:
        game = pp.Game(args.game, run, os.path.join(args.out, "game_shots"), display.display,
                       os.path.join(args.out, "game1.log"))
        path.step("title", lambda: pp.to_title(path, game, t))
        path.step("new game", lambda: pp.new_game(path, game, t))
        path.step("the first battle", lambda: first_battle(path, game, t, has_level, fought))
        path.step("Lysty joins", lambda: lysty_joins(path, game, t, has_level, battle_on_the_way))
        path.step("Lysty leads", lambda: leader_change(path, game, t, has_level))
        path.step("two against three", lambda: battle_of_three(path, game, t, has_level, battle_on_the_way))
        # The bond first, while Zadozod, worn by the first battle, still stands to strike.
        path.step("Echo Bond", lambda: bond(path, game, t))
        path.step("steal from the boar", lambda: steal(path, game, t))
        path.step("a steal that finds nothing", lambda: empty_steal(path, game, t))
        # The spirit strikes every enemy, early: the party's blows, repeated by the bond, may end
        # the battle in a few of Lysty's turns. The hex allows for that.
        path.step("call the spirit", lambda: summon(path, game, t))
        path.step("hex a foe", lambda: hex_wolf(path, game, t, hex_later))
        path.step("win the battle of three", lambda: finish_battle(path, game, t))
        path.step("save", lambda: pp.save_at_pad(path, game, t, run, has_level, saved, battle_on_the_way))
        path.step("the save holds both", lambda: saved_with_both(run))
        path.step("quit", lambda: pp.quit_game(game, t))
        game = pp.Game(args.game, run, os.path.join(args.out, "game_shots2"), display.display,
                       os.path.join(args.out, "game2.log"))
        path.step("title again", lambda: pp.to_title(path, game, t))
        path.step("continue the save", lambda: pp.load_game(path, game, t, saved))
        path.step("the party of two", lambda: " ".join(wait_party(game, ["lysty", "zadozod"], "lysty", t,
                                                                  "the continued game")[0]))
        path.step("to the ridge", lambda: to_ridge(path, game, t))
        path.step("the camp fire", lambda: camp_fire(path, game, t, battle_on_the_way))
        path.step("Taric joins", lambda: taric_joins(path, game, t, battle_on_the_way))
        path.step("three against three", lambda: three_against_three(path, game, t))
        before = path.results[-1][2]
        if hex_later:
            path.step("hex a foe in this battle", lambda: hex_again(path, game, t))
        path.step("an effect's particles", lambda: effect_particles(path, game, t))
        path.step("Wolfsbane Rite", lambda: limit_break(path, game, t, before))
        path.step("win the battle of three a side", lambda: finish_battle(path, game, t))
        path.step("the status pages", lambda: status_pages(path, game, t))
        path.step("the order of three", lambda: order_of_three(path, game, t))
        path.step("quit again", lambda: pp.quit_game(game, t))
    except pp.ContentMissing:
        status = pp.SKIP
    except pp.StepFailed:
        status = 1
        if game and game.proc.poll() is None:
            game.xdo("mouseup", 1)
    finally:
        if game and game.proc.poll() is None:
            game.close(30)
        display.close()
    print("\nparty path (logs and shots in %s):" % args.out)
    for name, result, detail in path.results:
        print("  %-28s %-4s %s" % (name, result, detail))
    if not has_level:
        print("%s: the field's level is missing" % ("FAIL (CI=true)" if pp.IN_CI else "SKIP"))
        return pp.SKIP
    return status


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Plays the party's content through the game process on an Xvfb display, driven by xdotool
(driver.py).

title -> new game -> the first battle, against the clearing's wolf -> a talk with Lysty by the
path, who joins -> the party order screen makes her the leader -> a talk with Orin, who starts
the battle of two against three (two wolves and a boar) -> in it Lysty binds herself to Zadozod
with Echo Bond, steals from the boar, steals again and finds nothing, hexes a wolf and calls the
spirit Agir -> the result -> save at the save stone -> quit; then a second start that
continues the save with the party of two -> the world map to the ridge, where the herder
Taric's camp fire burns on the slope (a classic particle node of the level) -> a talk with
Taric, who joins as the third member -> the wolves attack the three (three against three): an
effect's particles, then Lysty's second limit break, Wolfsbane Rite, once her limit gauge has
filled in the fight (its film in the sepia of the post effect, its damage) -> the result -> the
party screens with three members: the status screen pages through the three, the party order
screen shows them.

It checks what the player sees (the kept frames: the field after the join, the battle with
its five fighters, the spirit on the screen) and what the game and its files hold: the party
and its leader, the fighters of the battle and where they stand on the screen, the creature
called, the morph and the bond, the stolen honey arriving in the inventory while the battle
runs, the battle's message of the empty steal, the save slot, which names both members, the
live particles of the effects and of the camp fire, each fighter's limit gauge, the post
effect and, in the frames, the fire's flames, the film's sepia and the three pages of the
status screen.

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while the field's level is
missing from the asset folder (1 under CI=true).
"""

import os
import sys

sys.dont_write_bytecode = True
import driver as d  # noqa: E402
import shop_path as sp  # noqa: E402

# The seed of the run. Lysty's own chances follow it: with seed 6 her hex in the battle of two
# against three takes at its first cast (its chance is 40 %; with seed 1 it does not).
SEED = 6
# Places of content/levels/demo_field.py and of the field script's party block, world x and y.
LYSTY_AT = (-170, 1050)
ORIN_AT = (-500, -1000)
# Screen points of the 1024x600 movies (content/menus/*.txt): button centres. The battle HUD is
# laid out at 480x320 and drawn over the whole screen.
ORDER_PLACE = [(525, 171), (835, 171)]
ORDER_OK = (660, 550)
# Lysty's skills as the battle's skill list reads them, with their costs (SKILL.tsv); her second
# limit break, Wolfsbane Rite, is lit there once her limit gauge is full. Its film plays in the
# kind-2 state (state words 0x02......), and its steps turn the post effect on.
STEAL, SUMMON, HEX, BOND, LIMIT = "Light Fingers 4 MP", "Call of Agir 12 MP", "Shrinking Hex 8 MP", "Echo Bond 6 MP", \
    "Wolfsbane Rite LB"
# The target buttons' labels: the enemies and members by name, a group as a whole.
ALL_ENEMIES = "All enemies"
TARGETS = ("Wolf", "Boar", "Lysty", "Zadozod", "Taric", ALL_ENEMIES)
FILM = "2"
FILM_EFFECT = "sepia"
# The trace's state words of a fighter carrying out a skill (kind 4, attack) begin so.
ACTING = "40"
# What the content gives: the boar's honey (ITEM_VALUE.d/party.tsv), the spirit's key, the
# battle's message of a steal that finds nothing (TEXT_VALUE.d/party.tsv).
HONEY = 21201
SPIRIT = "agir"
NOTHING_TO_TAKE = "Nothing to take."
# The ridge (content/levels/demo_ridge.py, demo_ridge.lua): Taric by his fire on the slope.
TARIC_AT = (-330, -150)
# Two places south of the fire: walking from the first to the second the leader faces the fire,
# and the camera behind him sees it.
FIRE_VIEW = [(-420, -650), (-420, -450)]
# The status screen's next member button (content/menus/inven_ipad.txt) and the party order
# screen's third place.
STATUS_NEXT = (748, 32)
STATUS_CLOSE = (960, 32)
ORDER_CANCEL = (880, 550)
ORDER_THIRD = (380, 236, 670, 286)
# A talk began: the conversation box's texts change (its slot stays on after an earlier talk).
TALK_BEGUN = r"Trace: frame \d+ dialog "
# A part of the frame that shows the scene and no part of the battle HUD (its buttons are blue).
SCENE_BOX = (0, 120, 320, 390)


def wait_party(game, members, leader, what):
    try:
        game.wait(lambda: game.party() == (members, leader), 5 * d.SECOND, what)
        return game.party()
    except d.StepFailed:
        raise d.StepFailed("%s: the party is %s, not %s led by %s" % (what, game.party(), members, leader))


def items(game, since=0):
    now = game.holdings(since)
    return now[1] if now else {}


def talk(s, at, name, label):
    """Walks to the character (where the trace says it stands) and starts its talk."""
    game = s.game
    _, since = d.act_at(s, lambda: game.npc_place(name) or at, name, TALK_BEGUN, "the talk with %s" % name)
    game.wait_frames(d.SECOND)
    s.keep(label, "talk to %s" % name)
    return since


def lysty_joins(s):
    game = s.game
    if game.party() != (["zadozod"], "zadozod"):
        raise d.StepFailed("before the talk the party is %s" % (game.party(),))
    since = talk(s, LYSTY_AT, "lysty_npc", "lysty_talk")
    memory = []

    def joined():
        # Her memory is told in sepia: the frame of it is kept.
        if not memory and game.seen(r"Trace: frame \d+ post effect sepia", since):
            memory.append(s.keep("memory_sepia", "Lysty's memory in sepia"))
        return game.party() == (["zadozod", "lysty"], "zadozod")
    d.talk_through(s, joined, "Lysty's talk")
    if not game.seen(r"Trace: frame \d+ post effect sepia", since):
        raise d.StepFailed("Lysty's memory was not shown in sepia")
    game.wait_line(r"Trace: frame \d+ post effect -$", since, d.SCREEN_FRAMES, "the sepia's end")
    game.wait_frames(2 * d.SECOND)
    # The notice that she joined stands over the field until its OK is tapped.
    notice = s.keep("lysty_joined_notice", "the notice that Lysty joined")
    game.wait_frames(d.READ)
    game.tap(d.find_button(notice, "OK"))
    game.wait_frames(d.SECOND)
    # Her quest's notice follows.
    if d.close_notice(s, "second_blade_notice", "the notice that A Second Blade is done") is None:
        raise d.StepFailed("no notice that her quest is done follows the one that she joined")
    shot = s.keep("lysty_joined", "Lysty joined")
    d.probe_field(shot, "the field after Lysty joined")
    if game.leader()[1] == "lysty_npc":
        raise d.StepFailed("Lysty still stands by the path as a villager after joining")
    return "zadozod lysty, %s" % shot


def leader_change(s):
    game = s.game
    d.open_menu(s)
    s.keep("menu_two", "the menu with two members")
    d.tap_button(s, d.MENU["party"], r"Screen: LEADER_CHANGE shown", "the menu's party entry")
    game.wait_frames(d.SECOND)
    s.keep("order", "the party order screen")
    # Lysty's place, then the leader's: the two swap.
    game.tap(ORDER_PLACE[1])
    game.wait_frames(d.SECOND)
    game.tap(ORDER_PLACE[0])
    game.wait_frames(d.SECOND)
    shot = s.keep("order_swapped", "the party order swapped")
    game.tap(ORDER_OK)
    wait_party(game, ["lysty", "zadozod"], "lysty", "the new order")
    game.wait_frames(d.SECOND)
    # Back in the menu, its back button returns to the field.
    d.close_menu(s)
    field = s.keep("lysty_leads", "Lysty leads")
    d.probe_field(field, "the field with Lysty leading", "lysty")
    return shot


def battle_of(s, name, at, label, want, talk_first=True):
    """The battle a character's talk starts: the battle with the fighters want gives."""
    game = s.game
    since = talk(s, at, name, label) if talk_first else game.mark() - 1
    d.talk_through(s, lambda: game.seen(r"State: BATTLE_LOADING ", since), "%s's talk" % name)
    d.battle_begins(s, since)
    d.read_tutorial(s, since)
    try:
        game.wait(lambda: want(game.fighters()), 5 * d.SECOND, "the battle's fighters")
    except d.StepFailed:
        raise d.StepFailed("the battle shows the fighters %s" % sorted((f.slot, f.side, f.key) for f in game.fighters().values()))


def battle_of_three(s):
    battle_of(s, "orin", ORIN_AT, "orin_talk",
              lambda now: [now[k].side for k in sorted(now)] == ["party", "party", "enemy", "enemy", "enemy"])
    return s.keep("two_against_three", "two against three")


def battle_over(s):
    return s.game.seen(r"Screen: BATTLE_RESULT shown", s.data["battle since"])


def wait_ready(s, what):
    """Waits until the HUD asks for Lysty's command (her panel framed, her gauge full again
    since her last command); a tutorial popup that holds the battle is read and closed."""
    game = s.game
    since = s.data["battle since"]

    def ready():
        if game.seen(r"State: GAME_OVER ", since):
            raise d.StepFailed("%s: the party fell" % what)
        if battle_over(s):
            raise d.StepFailed("%s: the battle ended first" % what)
        d.read_tutorial(s, since)
        return d.command_due_for(s, ["Lysty"], what)
    game.wait(ready, 60 * d.SECOND, "%s: the HUD asks for Lysty's command" % what)
    game.wait_frames(d.SECOND // 2)


def lead_state(game):
    lead = game.fighters().get(0)
    return (lead.state, lead.queued) if lead else None


def use_skill(s, skill, target, what):
    """Opens the skill list, taps the skill by its label and then the first target button from
    the left that reads target; the trace then shows Lysty queue or start it."""
    game = s.game
    wait_ready(s, what)
    game.tap(d.battle_button(s, "skill"))
    game.wait_frames(d.SECOND)
    listed = game.shot("%s: the skill list" % what)
    # The list opens where it hides least of the fighters and the HUD: read it wherever it stands.
    game.tap(d.find_button(listed, skill, None, 0.85, d.SMALL_LIGHT))
    game.wait_frames(d.SECOND)
    # The frame of the aim, kept among the game's own shots.
    aim = game.shot("%s: the aim" % what)
    read = d.read_plates(aim, TARGETS, d.target_plates(aim))
    points = [centre for label, centre in read if label == target]
    if not points:
        raise d.StepFailed("%s: no target button reads %r in %s (%s)" % (what, target, aim, read))
    game.tap(points[0])

    def started():
        state = lead_state(game)
        return state and (state[1] or state[0].startswith(ACTING) or state[0].startswith(FILM + "0"))
    game.wait(started, 3 * d.SECOND, "%s: Lysty takes the command" % what)
    d.took_command(s)


def bond(s):
    game = s.game
    since = game.mark()
    use_skill(s, BOND, "Zadozod", "Echo Bond")
    match = game.wait_line(r"Trace: frame \d+ fighter 0 synergy with 1", since, 10 * d.SECOND, "Echo Bond on Zadozod")
    shot = s.keep("bond", "Echo Bond")
    repeat = game.wait_line(r"Trace: frame \d+ fighter 0 synergy repeated", since, 30 * d.SECOND,
                            "Lysty repeating Zadozod's blow")
    return "%s; %s; %s" % (match.group(0), repeat.group(0), shot)


def steal(s):
    game = s.game
    before = items(game).get(HONEY, 0)
    since = game.mark()
    use_skill(s, STEAL, "Boar", "the steal")
    try:
        game.wait(lambda: items(game, since).get(HONEY, 0) > before, 10 * d.SECOND, "the honey")
    except d.StepFailed:
        raise d.StepFailed("the steal from the boar brought no honey (items %s)" % items(game))
    if battle_over(s):
        raise d.StepFailed("the honey came with the result, not with the steal")
    return s.keep("stolen", "the honey stolen")


def empty_steal(s):
    """A second steal from the boar, whose honey is gone, finds nothing: its message shows and
    the party's items stay as they were."""
    game = s.game
    before = items(game)
    since = game.mark()
    use_skill(s, STEAL, "Boar", "the second steal")
    game.wait_line(r"Trace: frame \d+ battle messages .*\[%s\]" % NOTHING_TO_TAKE, since, 10 * d.SECOND,
                   "the empty steal's message")
    shot = s.keep("empty_steal", "the empty steal")
    if items(game) != before:
        raise d.StepFailed("the second steal took %s (before %s)" % (items(game), before))
    return shot


def summon(s):
    game = s.game
    since = game.mark()
    use_skill(s, SUMMON, ALL_ENEMIES, "the call")
    pattern = r"Trace: frame \d+ summon %s of 0 (-?\d+) (-?\d+) state (\S+)" % SPIRIT
    game.wait_line(pattern, since, 10 * d.SECOND, "the spirit's entry")

    def in_frame():
        # It rises out of the ground: its body comes into the frame while it strikes.
        match = game.last_match(pattern, since)
        return match if 0 <= int(match.group(1)) < d.WIDTH and 0 <= int(match.group(2)) < d.HEIGHT else None
    match = game.wait(in_frame, 10 * d.SECOND, "the spirit on the screen")
    shot = s.keep("summon", "the spirit Agir")

    def left():
        # It leaves again: its line stops.
        last = game.last_match(r"Trace: frame (\d+) (summon %s|fighter 0 )" % SPIRIT, since)
        return last and last.group(2).startswith("fighter")
    game.wait(left, 30 * d.SECOND, "the spirit leaves")
    return "%s at %s, %s state %s" % (shot, match.group(1), match.group(2), match.group(3))


def party_control(s, full):
    """The party mode button: the others wait for the player's commands (full) or fight by
    themselves again, as the battle's trace says."""
    s.game.tap_for(d.battle_button(s, "party mode"), r"Trace: frame \d+ battle state \d+ paused \d full party control %d" % int(full),
                   "the party mode button")


def hex_wolf(s):
    """The hex on a wolf (the first of the target buttons that read Wolf): the others wait for
    commands meanwhile, as a player would have them do, so that no blow ends the battle before
    it; with the path's seed it takes at its first cast, as the trace shows."""
    game = s.game
    party_control(s, True)
    since = game.mark()
    use_skill(s, HEX, "Wolf", "the hex")
    match = game.wait_line(r"Trace: frame \d+ fighter (\d+) morphed", since, 10 * d.SECOND, "the hex takes")
    hexed = game.fighters().get(int(match.group(1)))
    if not hexed or hexed.key != "wolf":
        raise d.StepFailed("the hex took on %s, not a wolf" % (hexed and hexed.key))
    shot = s.keep("hexed", "the foe hexed")
    party_control(s, False)
    return "%s; %s" % (match.group(0), shot)


def strike(s):
    """Attack on the first monster standing from the left of the frame (the HUD asks for a command)."""
    d.attack_first_enemy(s)


def strike_last(s):
    """Attack on the last monster standing from the left of the frame: the first one stays up
    for the limit break's film, whose opening (the sepia, the gust) is a step aimed at the
    first enemy."""
    d.attack_body(s, lambda bodies: bodies[::-1])


def rite(s, hp):
    """Wolfsbane Rite on every enemy: its film runs in sepia and the foes lose HP."""
    game = s.game
    since = game.mark()
    use_skill(s, LIMIT, ALL_ENEMIES, "Wolfsbane Rite")
    film = r"Trace: frame \d+ fighter 0 party \S+ \S+ hp \S+ state %s0" % FILM
    game.wait_line(film, since, 5 * d.SECOND, "the film's start")
    started = next(n for n in range(since, len(game.lines)) if game.lines[n].startswith("Trace") and
                   __import__("re").search(film, game.lines[n]))
    game.wait_line(r"Trace: frame \d+ post effect %s$" % FILM_EFFECT, since, 5 * d.SECOND, "the film's sepia")
    game.wait_frames(d.SECOND // 2)
    shot = s.keep("limit_break", "Wolfsbane Rite")
    game.wait_line(r"Trace: frame \d+ post effect -$", started, 60 * d.SECOND, "the film's end of the sepia")
    game.wait_line(r"Trace: frame \d+ fighter 0 party \S+ \S+ hp \S+ state [^%s]" % FILM, started, 60 * d.SECOND,
                   "the film's end")
    game.wait_frames(d.SECOND)
    after = {slot: f.hp for slot, f in game.fighters().items() if f.side == "enemy"}
    hurt = [slot for slot in hp if after.get(slot, 0) < hp[slot]]
    if not hurt:
        raise d.StepFailed("the film hurt no enemy (HP %s, then %s)" % (hp, after))
    return shot, hurt, after


def finish_battle(s, label):
    """Attacks on the first standing enemy until the battle is won; the result closed, the field
    with the leader."""
    d.win_battle(s, strike)
    shot = s.keep(label, "the result")
    d.close_result(s, label.replace("result", "field_after"), "lysty")
    return shot


def saved_with_both(s):
    with open(d.slot_path(s.run, d.SAVE_SLOT), "rb") as f:
        data = f.read()
    missing = [name for name in (b"zadozod", b"lysty") if name not in data]
    if missing:
        raise d.StepFailed("the save slot does not name %s" % b", ".join(missing).decode())
    return "the slot names zadozod and lysty"


def flame(p):
    """A pixel of the camp fire's flames: its orange to yellow sparks (content/levels/kit/
    scenexml.py), brighter than the box of embers under them."""
    return p[0] >= 200 and 110 <= p[1] <= 225 and p[2] <= 130


def fire(game, since=0):
    match = game.last("particles", since)
    return d.parse_particles(match)[1].get("ridge_fire") if match else None


def to_ridge(s):
    d.open_menu(s)
    sp.world_map(s, "world_map", "field")
    shot, _ = sp.travel(s, sp.REGION_RIDGE, "ridge")
    return shot


def camp_fire(s):
    """Walking from south of the fire towards it, the fire's node holds live particles in the
    middle of the screen, and the frame shows flame colours there: the node draws."""
    game = s.game
    d.walk_route(s, FIRE_VIEW, "walk towards the camp fire", reach=100)
    since = game.mark()

    def on_screen():
        now = fire(game, since)
        return now if now and now[0] > 0 and 80 <= now[1] < d.WIDTH - 80 and 100 <= now[2] < d.HEIGHT - 80 else None
    try:
        count = game.wait(on_screen, 5 * d.SECOND, "the camp fire's particles on the screen")[0]
    except d.StepFailed:
        raise d.StepFailed("the camp fire shows no particles on the screen (%s)" % (fire(game),))
    shot = s.keep("camp_fire", "the camp fire")
    _, x, y = fire(game)
    box = (max(0, x - 70), max(0, y - 90), min(d.WIDTH, x + 70), min(d.HEIGHT, y + 70))
    flames = sum(1 for p in d.frame_image(shot).crop(box).getdata() if flame(p))
    if flames < 20:
        raise d.StepFailed("the camp fire's flames do not show in %s of %s (%d pixels)" % (box, shot, flames))
    return "%s: %d particles, %d flame pixels round %d, %d" % (shot, count, flames, x, y)


def taric_joins(s):
    game = s.game
    if (game.party() or ([],))[0] != ["lysty", "zadozod"]:
        raise d.StepFailed("before the talk the party is %s" % (game.party(),))
    talk(s, TARIC_AT, "taric_npc", "taric_talk")
    d.talk_through(s, lambda: (game.party() or ([],))[0] == ["lysty", "zadozod", "taric"], "Taric's talk")
    game.wait_frames(d.SECOND)
    # The wolves come as soon as his last line has been closed: the notice that he joined waits
    # for the field after their battle, where the result's close reads it.
    shot = s.keep("taric_joined", "Taric joined")
    return "%s: %s" % (" ".join(game.party()[0]), shot)


def three_against_three(s):
    """Taric's last line, then the wolves: a battle of three against three."""
    battle_of(s, "taric_npc", TARIC_AT, "", lambda now: sorted(k for k in now if now[k].side == "enemy") == [3, 4, 5] and
              2 in now and now[2].key == "taric", talk_first=False)
    shot = s.keep("three_against_three", "three against three")
    s.data["before rite"] = shot
    return shot


def effect_particles(s):
    """Blows throw the hit sparks, an effect with particles of both families: while one flies
    the trace counts its live particles, and its frame is kept."""
    game = s.game
    since = game.mark()

    def flying():
        match = game.last("particles", since)
        if match and int(match.group(2)) > 0:
            return int(match.group(2))
        d.read_tutorial(s, s.data["battle since"])
        return None
    count = game.wait(flying, 30 * d.SECOND, "an effect's particles")
    shot = s.keep("effect_particles", "an effect's particles")
    return "%s: %d live particles" % (shot, count)


def tone(shot):
    """The shares of the scene's pixels that do not run warm (red, then green, then blue, each at
    least the next: there are none in a sepia frame) and that are plainly warm (red well above
    blue: nearly all of a sepia frame)."""
    pixels = list(d.frame_image(shot).convert("RGB").crop(SCENE_BOX).getdata())
    untoned = sum(1 for r, g, b in pixels if r + 8 < g or g + 8 < b)
    warm = sum(1 for r, g, b in pixels if r > b + 20)
    return untoned / len(pixels), warm / len(pixels)


def sepia(toned):
    untoned, warm = toned
    return untoned < 0.01 and warm > 0.9


# The last foe's HP below which Lysty stops striking it, so that her blow leaves it standing.
LAST_FOE_HP = 45


def limit_break(s):
    """Lysty fights until her limit gauge is full, with the others waiting for commands: she
    strikes the last standing wolf while two stand or the last has HP to spare, and then she
    lets the wolves' bites fill the gauge. Then Wolfsbane Rite on every enemy: its film runs, the screen turns sepia
    (every pixel of the scene warm, as the battle's frame before is not), the foes lose HP, the colours come
    back."""
    game = s.game
    since = s.data["battle since"]
    party_control(s, True)

    def full():
        if game.seen(r"State: GAME_OVER ", since):
            raise d.StepFailed("the party fell before Lysty's limit gauge filled")
        if battle_over(s):
            raise d.StepFailed("the battle ended before Lysty's limit gauge filled")
        d.read_tutorial(s, since)
        acting = d.command_due_for(s, ["Lysty"], "Lysty's limit gauge")
        if not acting:
            return False
        frame = s.data["last look"]
        if d.limit_full(frame, 0):
            return True
        # Her blows fill her gauge too: she strikes while another foe stands or the last one has
        # HP enough to take a blow and stand for the rite. The HUD shows no foe's HP: that the
        # trace tells.
        foes = [f for f in game.fighters().values() if f.side == "enemy" and f.hp > 0]
        if len(foes) > 1 or (foes and foes[0].hp > LAST_FOE_HP):
            strike_last(s)
        return False
    game.wait(full, d.BATTLE_FRAMES, "Lysty's limit gauge fills")
    game.wait_frames(d.SECOND)
    d.read_tutorial(s, since)
    hp = {slot: f.hp for slot, f in game.fighters().items() if f.side == "enemy"}
    shot, hurt, after = rite(s, hp)
    party_control(s, False)
    before = s.data["before rite"]
    tinted, plain = tone(shot), tone(before)
    if not sepia(tinted) or sepia(plain):
        raise d.StepFailed("the film's frame %s is not sepia beside %s: untoned %.3f and warm %.3f of its pixels, "
                           "%.3f and %.3f before" % (shot, before, tinted[0], tinted[1], plain[0], plain[1]))
    return "%s: enemies %s hurt (HP %s -> %s), untoned %.3f and warm %.3f of the pixels, %.3f and %.3f before" % (
        shot, hurt, hp, after, tinted[0], tinted[1], plain[0], plain[1])


def status_pages(s):
    """The status screen shows one member a page: its next button goes through the three and
    back to the first."""
    game = s.game
    d.open_menu(s)
    since = game.mark()
    d.tap_button(s, d.MENU["status"], r"Screen: INVEN shown", "the menu's status entry")
    sp.past_tutorial(s, since, "status_tutorial", "the status screen's tutorial")
    pages = [s.keep("status_page1", "the status of the first member")]
    for k in range(3):
        game.tap(STATUS_NEXT)
        game.wait_frames(d.SECOND)
        pages.append(s.keep("status_page%d" % (k + 2), "the status after %d taps on next" % (k + 1)))
    figures = [d.frame_image(p).crop(sp.STATUS_FIGURES).tobytes() for p in pages]
    if len(set(figures[:3])) != 3:
        raise d.StepFailed("the three pages do not show three members' figures: %s" % pages[:3])
    if figures[3] != figures[0]:
        raise d.StepFailed("the next button after the third member did not come back to the first")
    game.tap_for(STATUS_CLOSE, r"Screen: IN_GAME_MENU shown", "the status screen's close button")
    game.wait_frames(d.SECOND)
    return " ".join(os.path.basename(p) for p in pages)


def order_of_three(s):
    """The party order screen holds the third member in its third place."""
    game = s.game
    d.tap_button(s, d.MENU["party"], r"Screen: LEADER_CHANGE shown", "the menu's party entry")
    game.wait_frames(d.SECOND)
    shot = s.keep("order_three", "the party order with three")
    d.probe_text(shot, ORDER_THIRD, "the third place's name")
    game.tap_for(ORDER_CANCEL, r"Screen: LEADER_CHANGE hidden", "the order screen's cancel")
    game.wait_frames(d.SECOND)
    d.close_menu(s)
    return shot


def steps(s, args):
    return [("title", d.to_title),
            ("new game", d.new_game),
            ("the first battle", d.wolves_battle),
            ("Lysty joins", lysty_joins),
            ("Lysty leads", leader_change),
            ("two against three", battle_of_three),
            # The bond first, while Zadozod, worn by the first battle, still stands to strike.
            ("Echo Bond", bond),
            ("steal from the boar", steal),
            ("a steal that finds nothing", empty_steal),
            # The hex while both wolves still stand: the spirit's gust and the blows after it
            # may end the battle.
            ("hex a foe", hex_wolf),
            ("call the spirit", summon),
            ("win the battle of three", lambda s: finish_battle(s, "result_of_three")),
            ("save", d.save_at_pad),
            ("the save holds both", saved_with_both),
            ("quit", d.quit_game),
            ("title again", d.start_again),
            ("continue the save", d.load_game),
            ("the party of two", lambda s: " ".join(wait_party(s.game, ["lysty", "zadozod"], "lysty",
                                                               "the continued game")[0])),
            ("to the ridge", to_ridge),
            ("the camp fire", camp_fire),
            ("Taric joins", taric_joins),
            ("three against three", three_against_three),
            ("an effect's particles", effect_particles),
            ("Wolfsbane Rite", limit_break),
            ("win the battle of three a side", lambda s: finish_battle(s, "result_of_three_a_side")),
            ("the status pages", status_pages),
            ("the order of three", order_of_three),
            ("quit again", d.quit_game)]


if __name__ == "__main__":
    sys.exit(d.run_path("party path", SEED, ["demo_field", "demo_ridge"], steps, __doc__))

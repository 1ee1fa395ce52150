#!/usr/bin/python3
"""Plays the field's shop, shards and world map through the game process on an Xvfb display,
driven by xdotool, with the helpers of play_path.py (the game process, its log, the walks, the
screenshots).

title -> new game -> walk to Tobin's stall and talk: his shop opens, wares on each of its six
tabs -> buy an Ember Shard from the specials and a Hi-Potion from the potions -> sell the
Hi-Potion -> close the shop -> in the in-game menu, the status of Zadozod, the shard screen: the
Ember Shard set into his sword's slot, the status again -> the map, the world map: travel to the
ridge -> the world map again: back to the field -> quit.

It checks what the player sees (the kept frames: the shop's gold and rows, the popups'
questions, the world map's regions, the status figures, the field and the ridge with the
leader) and what the game holds ("Trace: ... holdings ..." lines of --trace: the gold down by a
price, up by half of one, the items held; "Trace: ... stats ..." lines: the leader's attack up
by the shard's; the leader's place at the ridge's arrival and at the field's "ap").

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while a level is missing
from the asset folder (1 under CI=true).
"""

import math
import os
import re
import sys
import time

sys.dont_write_bytecode = True
import play_path as pp  # noqa: E402

# Places of content/levels/demo_field.py, demo_field.lua and demo_ridge.py, world x and y.
TOBIN_AT = (340, -760)
TOBIN_NAME = "tobin"
FIELD_ARRIVAL = (150, -950)
RIDGE_START = (0, -700)
RIDGE_ROOMS = {"ridge_out", "cave_mouth", "cave_hall", "cave_end"}
# Tobin's wares (content/tables/ITEM_VALUE.d/shop.tsv): id, price; the purse of a new game.
PURSE = 300
# The shard adds 30% of the level's attack: 5 of Zadozod's 18 at level 1.
EMBER_SHARD, EMBER_SHARD_PRICE, EMBER_SHARD_ATTACK = 32101, 120, 5
HI_POTION, HI_POTION_PRICE = 21101, 80
LEADER = "zadozod"

# Screen points of the 1024x600 movies (content/menus/*.txt): button centres.
VENDER_TABS = [(98 + 164 * i, 92) for i in range(6)]
VENDER_ROW0 = (320, 152)
VENDER_ROW_STEP = 48
VENDER_ACTION = (730, 378)
VENDER_MODE = (920, 378)
VENDER_CLOSE = (920, 558)
VENDER_MONEY = (640, 18, 1010, 58)
MENU_STATUS = (875, 120)
MENU_SHARD = (645, 190)
MENU_MAP = (875, 260)
STATUS_CLOSE = (960, 32)
STATUS_FIGURES = (24, 170, 330, 290)
SHARD_TAB0 = (94, 92)
SHARD_ITEM0 = (244, 152)
SHARD_SLOT0 = (640, 154)
SHARD_SHARD0 = (615, 413)
SHARD_BACK = (930, 570)
MINIMAP_WORLD = (904, 470)
# The world map's regions: 4 the plain (the field), 10 the cave (the ridge).
REGION_FIELD = (664, 135)
REGION_RIDGE = (520, 265)
REGION_LABELS = {"the field's": (596, 100, 732, 170), "the ridge's": (452, 230, 588, 300)}
# The airship marker over the party's region, and its colour.
AIRSHIP_OVER = {"field": (636, 76, 692, 98), "ridge": (492, 206, 548, 228)}
AIRSHIP_COLOUR = (232, 190, 70)
SHARD_SLOT0_LABEL = (490, 130, 790, 178)
# The field panel's one-button notice: its OK.
SHARD_NOTICE_OK = (512, 390)


def levels_present(asset_dir):
    return all(os.path.isfile(os.path.join(asset_dir, "data", "3d", "map", name + ".bdae"))
               for name in ("demo_field", "demo_ridge"))


def holdings(game):
    """(gold, {item: count}) of the last holdings line, or None."""
    match = game.last_match(r"Trace: frame \d+ holdings gold (\d+) items(.*) quests")
    if not match:
        return None
    return int(match.group(1)), dict(tuple(int(v) for v in entry.split(":")) for entry in match.group(2).split())


def wait_holdings(game, t, what, test):
    deadline = time.monotonic() + t
    while True:
        now = holdings(game)
        if now and test(*now):
            return now
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: the party holds %s" % (what, now))
        time.sleep(0.5)


def attack(game, member):
    """The member's attack of the last party line, or None."""
    match = game.last_match(r"Trace: frame \d+ stats .*\b%s atk (\d+) def" % member)
    return int(match.group(1)) if match else None


def near(place, point, reach):
    return math.hypot(place[0] - point[0], place[1] - point[1]) < reach


def wait_screen(game, name, t, what, since):
    """Waits for the screen's "shown" line after log line number since."""
    deadline = time.monotonic() + t
    while not game.seen(r"Screen: %s shown" % name, since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: the screen %s did not show" % (what, name))
        time.sleep(0.3)


def tap_until(game, point, pattern, t, what, pause=1.5):
    """Taps a point until a log line after the first tap matches."""
    since = len(game.lines)
    deadline = time.monotonic() + t
    while not game.seen(pattern, since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("%s: no log line /%s/" % (what, pattern))
        game.tap(point)
        time.sleep(pause)


def probe_bright(path, box, what):
    """A text region in a colour of its own is not blank: it holds bright glyph pixels."""
    region = pp.frame(path).crop(box)
    if sum(1 for p in region.getdata() if sum(p) >= 500) < 30:
        raise pp.StepFailed("%s: the text region %s of %s is blank" % (what, box, os.path.basename(path)))


def differs(first, second, box):
    """Whether two kept frames differ inside a box."""
    a = pp.frame(first).crop(box)
    b = pp.frame(second).crop(box)
    return sum(1 for p, q in zip(a.getdata(), b.getdata()) if p != q) > 20


def battle_on_the_way(path, game, t):
    def fight():
        pp.battle_begins(path, game, t)
        pp.win_battle(path, game, t, True)
        pp.close_result(path, game, t, True)
    return fight


def talk_to_tobin(path, game, t):
    """The purse of a new game; a talk with Tobin opens his shop: its gold, and wares on each tab."""
    wait_holdings(game, t, "a new game's purse", lambda gold, items: gold == PURSE)
    for _ in range(3):
        game.walk(TOBIN_AT, lambda place, focus: focus == TOBIN_NAME, t * 2, "walk to Tobin",
                  battle_on_the_way(path, game, t))
        time.sleep(1.0)
        if game.leader()[1] == TOBIN_NAME:
            break
    else:
        raise pp.StepFailed("Tobin is not in focus (last trace %s)" % (game.leader(),))
    since = len(game.lines)
    game.tap(pp.FIELD_TALK)
    wait_screen(game, "VENDER", t, "talking to Tobin", since)
    time.sleep(1.5)
    # The first shop of a game explains itself in a tutorial popup: a person reads it, then OK.
    if game.seen(r"Screen: TUTORIAL shown", since):
        path.keep(game, "shop_tutorial", "the shop's tutorial")
        tap_until(game, pp.TUTORIAL_OK, r"Screen: TUTORIAL hidden", t, "the shop tutorial's OK")
    time.sleep(1.0)
    shot = path.keep(game, "shop", "the shop")
    probe_bright(shot, VENDER_MONEY, "the shop's gold")
    # Each of the six tabs (weapons, armour, helmets, accessories, potions, specials) has wares.
    for tab in range(6):
        game.tap(VENDER_TABS[tab])
        time.sleep(1.2)
        pp.probe_text(path.keep(game, "shop_tab%d" % tab, "shop tab %d" % tab), row_box(0),
                      "the first row of shop tab %d" % tab)
    return shot


def row_box(index):
    y = VENDER_ROW0[1] + VENDER_ROW_STEP * index
    return (20, y - 20, 620, y + 20)


def row_point(index):
    return (VENDER_ROW0[0], VENDER_ROW0[1] + VENDER_ROW_STEP * index)


def answer_yes(path, game, t, label, what):
    """The yes/no question of the field HUD: its text, then yes."""
    time.sleep(1.5)
    shot = path.keep(game, label, what)
    pp.probe_text(shot, pp.POPUP_TEXT, what)
    game.tap(pp.POPUP_YES)
    return shot


def buy(path, game, t, tab, row, item, price, label):
    gold, items = holdings(game)
    game.tap(VENDER_TABS[tab])
    time.sleep(1.5)
    shot = path.keep(game, "shop_tab%d" % tab, "shop tab %d" % tab)
    pp.probe_text(shot, row_box(row), "the row of shop tab %d" % tab)
    game.tap(row_point(row))
    time.sleep(1.0)
    game.tap(VENDER_ACTION)
    answer_yes(path, game, t, label + "_question", "the question to buy")
    wait_holdings(game, t, "after the purchase",
                  lambda g, i: g == gold - price and i.get(item, 0) == items.get(item, 0) + 1)
    time.sleep(1.0)
    return path.keep(game, label, "bought")


def buy_items(path, game, t):
    buy(path, game, t, 5, 0, EMBER_SHARD, EMBER_SHARD_PRICE, "bought_shard")
    return buy(path, game, t, 4, 1, HI_POTION, HI_POTION_PRICE, "bought_potion")


def sell_potion(path, game, t):
    """The shop's switch to selling, the potions tab of the inventory, the Hi-Potion sold for half
    its price."""
    gold, items = holdings(game)
    game.tap(VENDER_MODE)
    time.sleep(1.5)
    shot = path.keep(game, "sell_list", "the inventory to sell from")
    pp.probe_text(shot, row_box(0), "the inventory's first row")
    game.tap(row_point(0))
    time.sleep(1.0)
    game.tap(VENDER_ACTION)
    answer_yes(path, game, t, "sell_question", "the question to sell")
    wait_holdings(game, t, "after the sale",
                  lambda g, i: g == gold + HI_POTION_PRICE // 2 and HI_POTION not in i)
    time.sleep(1.0)
    shot = path.keep(game, "sold", "sold")
    since = len(game.lines)
    game.tap(VENDER_CLOSE)
    game.wait_for(r"Screen: VENDER hidden", t, "the shop's close button")
    if not game.seen(r"Screen: JOYSTICK shown", since):
        game.wait_for(r"Screen: JOYSTICK shown", t, "the stick back after the shop")
    return shot


def open_menu(game, t):
    tap_until(game, pp.FIELD_PAUSE, r"Screen: IN_GAME_MENU shown", t, "the pause button")
    time.sleep(1.0)


def status(path, game, t, label):
    since = len(game.lines)
    game.tap(MENU_STATUS)
    wait_screen(game, "INVEN", t, "the menu's status entry", since)
    time.sleep(1.5)
    shot = path.keep(game, label, "the status of the leader")
    pp.probe_text(shot, STATUS_FIGURES, "the status figures")
    since = len(game.lines)
    game.tap(STATUS_CLOSE)
    wait_screen(game, "IN_GAME_MENU", t, "the status screen's close button", since)
    time.sleep(1.0)
    return shot


def set_shard(path, game, t):
    """The status, the shard screen: the Ember Shard into the first slot of Zadozod's sword; the
    status again shows his attack up by the shard's."""
    before = attack(game, LEADER)
    if before is None:
        raise pp.StepFailed("no stats line for %s" % LEADER)
    open_menu(game, t)
    first = status(path, game, t, "status_before")
    since = len(game.lines)
    game.tap(MENU_SHARD)
    wait_screen(game, "SHARD", t, "the menu's shard entry", since)
    time.sleep(1.5)
    # The first shard screen explains itself in a tutorial popup.
    if game.seen(r"Screen: TUTORIAL shown", since):
        path.keep(game, "shard_tutorial", "the shard screen's tutorial")
        tap_until(game, pp.TUTORIAL_OK, r"Screen: TUTORIAL hidden", t, "the shard tutorial's OK")
    for point in (SHARD_TAB0, SHARD_ITEM0, SHARD_SLOT0):
        game.tap(point)
        time.sleep(1.2)
    path.keep(game, "shard_slots", "the sword's shard slots")
    game.tap(SHARD_SHARD0)
    deadline = time.monotonic() + t
    while attack(game, LEADER) != before + EMBER_SHARD_ATTACK:
        if time.monotonic() > deadline:
            raise pp.StepFailed("the shard set: %s's attack is %s, was %d" % (LEADER, attack(game, LEADER), before))
        time.sleep(0.5)
    wait_holdings(game, t, "the shard set", lambda g, i: EMBER_SHARD not in i)
    # The player is told of the mounted shard in a notice; OK closes it.
    notice = r"Trace: frame \d+ popup \[Ember Shard is mounted\]"
    game.wait_for(notice, t, "the notice of the mounted shard")
    time.sleep(1.0)
    pp.probe_text(path.keep(game, "shard_notice", "the notice of the shard"), pp.POPUP_TEXT, "the shard's notice")
    game.tap(SHARD_NOTICE_OK)
    time.sleep(1.0)
    shot = path.keep(game, "shard_set", "the shard set")
    pp.probe_text(shot, SHARD_SLOT0_LABEL, "the shard's name in the sword's first slot")
    since = len(game.lines)
    game.tap(SHARD_BACK)
    wait_screen(game, "IN_GAME_MENU", t, "the shard screen's back button", since)
    time.sleep(1.0)
    second = status(path, game, t, "status_after")
    if not differs(first, second, STATUS_FIGURES):
        raise pp.StepFailed("the status figures look the same before and after the shard")
    return second


def probe_colour(path, box, colour, what):
    """The frame shows a colour inside a box (a marker of that colour stands there)."""
    region = pp.frame(path).crop(box)
    if sum(1 for p in region.getdata() if all(abs(a - b) <= 12 for a, b in zip(p, colour))) < 100:
        raise pp.StepFailed("%s: no %s in %s of %s" % (what, colour, box, os.path.basename(path)))


def world_map(path, game, t, label, here):
    """From the in-game menu: the mini map, its world map button, the world map with the two
    regions' names and the airship over the party's region."""
    since = len(game.lines)
    game.tap(MENU_MAP)
    wait_screen(game, "MINI_MAP", t, "the menu's map entry", since)
    time.sleep(1.5)
    path.keep(game, label.replace("world_map", "mini_map"), "the mini map")
    since = len(game.lines)
    game.tap(MINIMAP_WORLD)
    # The map's slot stays on after a travel: its opening shows as its region lines.
    deadline = time.monotonic() + t
    while not game.seen(r"mapName =moon_final_level mapState", since):
        if time.monotonic() > deadline:
            raise pp.StepFailed("the mini map's world map button opened no world map")
        time.sleep(0.3)
    time.sleep(1.5)
    shot = path.keep(game, label, "the world map")
    for name, box in REGION_LABELS.items():
        pp.probe_text(shot, box, "%s region on the world map" % name)
    probe_colour(shot, AIRSHIP_OVER[here], AIRSHIP_COLOUR, "the airship over the %s's region" % here)
    return shot


def travel(path, game, t, region, label):
    since = len(game.lines)
    game.tap(region)
    answer_yes(path, game, t, label + "_question", "the travel question")
    game.wait_state("LEVEL_LEAVING", t, "the travel")
    game.wait_state("LEVEL_LOADING", t, "the travel's level")
    game.wait_state("FIELD", t * 3, "the travel's field")
    game.wait_for(r"Screen: LOADING hidden", t, "loading screen gone")
    time.sleep(1.5)
    shot = path.keep(game, label, label)
    pp.probe_field(shot, label)
    return shot, since


def to_ridge(path, game, t):
    world_map(path, game, t, "world_map", "field")
    shot, since = travel(path, game, t, REGION_RIDGE, "ridge")
    place = game.leader_place()
    if not place or not near(place[0], RIDGE_START, 60):
        raise pp.StepFailed("the world map brought the leader to %s, not the ridge's %s" %
                            (place and place[0], RIDGE_START))
    seen = [line for line in game.lines[since:] if re.search(r"Trace: frame \d+ rooms shown", line)]
    if not seen or not all(room in seen[-1] for room in RIDGE_ROOMS):
        raise pp.StepFailed("the ridge's rooms show in no trace line since the travel")
    return shot


def back_to_field(path, game, t):
    open_menu(game, t)
    world_map(path, game, t, "world_map_ridge", "ridge")
    shot, _ = travel(path, game, t, REGION_FIELD, "field_again")
    place = game.leader_place()
    if not place or not near(place[0], FIELD_ARRIVAL, 60):
        raise pp.StepFailed("the world map brought the leader to %s, not the field's arrival %s" %
                            (place and place[0], FIELD_ARRIVAL))
    gold, items = holdings(game)
    if gold != PURSE - EMBER_SHARD_PRICE - HI_POTION_PRICE + HI_POTION_PRICE // 2:
        raise pp.StepFailed("back in the field the party holds %d gold" % gold)
    return shot


def main():
    args = pp.path_arguments()
    if not args:
        return 1
    if not levels_present(args.assets):
        print("%s: the demo's levels are not in the asset folder" % ("FAIL (CI=true)" if pp.IN_CI else "SKIP"))
        return pp.SKIP
    t = args.timeout

    def steps(s):
        return [("title", lambda: pp.to_title(s.path, s.game, t)),
                ("new game", lambda: pp.new_game(s.path, s.game, t)),
                ("Tobin's shop", lambda: talk_to_tobin(s.path, s.game, t)),
                ("buy a shard and a potion", lambda: buy_items(s.path, s.game, t)),
                ("sell the potion", lambda: sell_potion(s.path, s.game, t)),
                ("set the shard", lambda: set_shard(s.path, s.game, t)),
                ("world map to the ridge", lambda: to_ridge(s.path, s.game, t)),
                ("world map to the field", lambda: back_to_field(s.path, s.game, t)),
                ("quit", lambda: pp.quit_game(s.game, t))]

    return pp.play_steps(args, "shop path", steps)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Plays the field's shop, shards and world map through the game process on an Xvfb display,
driven by xdotool (driver.py).

title -> new game -> walk to Tobin's stall and talk: his shop opens, wares on each of its six
tabs -> buy an Ember Shard from the specials and a Hi-Potion from the potions -> sell the
Hi-Potion -> close the shop -> in the in-game menu, the status of Zadozod, the shard screen: the
Ember Shard set into his sword's slot, the status again -> the map, the world map: travel to the
ridge -> the world map again: back to the field -> quit.

It checks what the player sees (the kept frames: the shop's gold and rows, the popups'
questions, the world map's regions, the status figures, the field and the ridge with the
leader) and what the game holds (the gold down by a price, up by half of one, the items held;
the leader's attack up by the shard's; the leader's place at the ridge's arrival and at the
field's).

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while a level is missing
from the asset folder (1 under CI=true).
"""

import re
import sys

sys.dont_write_bytecode = True
import driver as d  # noqa: E402

SEED = 1
# Places of content/levels/demo_field.py, demo_field.lua and demo_ridge.py, world x and y.
TOBIN_AT = (510, -760)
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
# The shop's and the items screen's tabs: the row of plates along the top, with icons.
TABS_BAND = (0, 60, 1024, 126)
VENDER_ROW0 = (320, 152)
VENDER_ROW_STEP = 48
VENDER_MONEY = (640, 18, 1010, 58)
STATUS_CLOSE = (960, 32)
STATUS_FIGURES = (24, 170, 330, 290)
SHARD_TAB0 = (94, 92)
SHARD_ITEM0 = (244, 152)
SHARD_SLOT0 = (640, 154)
SHARD_SHARD0 = (615, 413)
SHARD_BACK = (930, 570)
# The world map's regions: 4 the plain (the field), 10 the cave (the ridge).
REGION_FIELD = (664, 265)
REGION_RIDGE = (808, 135)
REGION_LABELS = {"the field's": (596, 230, 732, 300), "the ridge's": (740, 100, 876, 170)}
# The airship marker over the party's region, and its colour.
AIRSHIP_OVER = {"field": (636, 206, 692, 228), "ridge": (780, 76, 836, 98)}
AIRSHIP_COLOUR = (232, 190, 70)
SHARD_SLOT0_LABEL = (490, 130, 790, 178)
# The field panel's one-button notice: its OK.
SHARD_NOTICE_OK = (512, 290)


def holdings(game):
    """(gold, {item: count}) of the last holdings line, or None."""
    now = game.holdings()
    return now[:2] if now else None


def wait_holdings(game, what, test):
    try:
        return game.wait(lambda: (lambda h: h if h and test(*h) else None)(holdings(game)), 5 * d.SECOND, what)
    except d.StepFailed:
        raise d.StepFailed("%s: the party holds %s" % (what, holdings(game)))


def attack(game, member):
    """The member's attack of the last stats line, or None."""
    match = game.last_match(r"Trace: frame \d+ stats .*\b%s atk (\d+) def" % member)
    return int(match.group(1)) if match else None


def tab_point(s, tab, what):
    """The centre of a tab of the shop or the items screen in the next frame: the tabs are the
    plates along the top, left to right."""
    shot = s.game.shot(what)
    tabs = sorted(d.plates(d.frame_image(shot), TABS_BAND), key=lambda r: r[0])
    if tab >= len(tabs):
        raise d.StepFailed("%s: %d tabs in %s" % (what, len(tabs), shot))
    rect = tabs[tab]
    return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)


def tap_tab(s, tab, what):
    s.game.tap(tab_point(s, tab, what))


def row_box(index):
    y = VENDER_ROW0[1] + VENDER_ROW_STEP * index
    return (20, y - 20, 620, y + 20)


def row_point(index):
    return (VENDER_ROW0[0], VENDER_ROW0[1] + VENDER_ROW_STEP * index)


def past_tutorial(s, since, label, what):
    """A screen opened for the first time may explain itself in a tutorial popup: a person reads
    it, then OK."""
    game = s.game
    game.wait_frames(d.SECOND)
    if game.screen_shown("TUTORIAL", since):
        s.keep(label, what)
        d.read_tutorial(s, since)
        game.wait_frames(d.SECOND)


def open_shop(s):
    """A talk with Tobin opens his shop, past its tutorial the first time."""
    _, since = d.act_at(s, TOBIN_AT, TOBIN_NAME, r"Screen: VENDER shown", "talking to Tobin")
    past_tutorial(s, since, "shop_tutorial", "the shop's tutorial")
    return since


def talk_to_tobin(s):
    """The purse of a new game; a talk with Tobin opens his shop: its gold, and wares on each tab."""
    game = s.game
    wait_holdings(game, "a new game's purse", lambda gold, items: gold == PURSE)
    open_shop(s)
    shot = s.keep("shop", "the shop")
    d.probe_bright(shot, VENDER_MONEY, "the shop's gold")
    # Each of the six tabs (weapons, armour, helmets, accessories, potions, specials) has wares.
    for tab in range(6):
        tap_tab(s, tab, "shop tab %d" % tab)
        game.wait_frames(d.SECOND)
        d.probe_text(s.keep("shop_tab%d" % tab, "shop tab %d" % tab), row_box(0), "the first row of shop tab %d" % tab)
    return shot


def answer_yes(s, label, what):
    """The yes/no question of the field HUD: its text, then yes."""
    s.game.wait_frames(d.READ)
    shot = s.keep(label, what)
    d.probe_text(shot, d.POPUP_TEXT, what)
    s.game.tap(d.find_button(shot, "Yes"))
    return shot


def buy(s, tab, row, item, price, label):
    game = s.game
    gold, items = holdings(game)
    tap_tab(s, tab, "shop tab %d" % tab)
    game.wait_frames(d.SECOND)
    shot = s.keep("shop_tab%d" % tab, "shop tab %d" % tab)
    d.probe_text(shot, row_box(row), "the row of shop tab %d" % tab)
    game.tap(row_point(row))
    game.wait_frames(d.SECOND)
    game.tap(d.find_button(game.shot("the row picked"), "Buy"))
    answer_yes(s, label + "_question", "the question to buy")
    wait_holdings(game, "after the purchase", lambda g, i: g == gold - price and i.get(item, 0) == items.get(item, 0) + 1)
    game.wait_frames(d.SECOND)
    return s.keep(label, "bought")


def buy_items(s):
    buy(s, 5, 0, EMBER_SHARD, EMBER_SHARD_PRICE, "bought_shard")
    return buy(s, 4, 1, HI_POTION, HI_POTION_PRICE, "bought_potion")


def close_shop(s):
    since = s.game.mark()
    d.tap_button(s, "Back", r"Screen: VENDER hidden", "the shop's close button")
    s.game.wait_screen("JOYSTICK", True, since, d.SCREEN_FRAMES, "the stick back after the shop")


def sell_potion(s):
    """The shop's switch to selling, the potions tab of the inventory, the Hi-Potion sold for half
    its price."""
    game = s.game
    gold, items = holdings(game)
    game.tap(d.find_button(game.shot("the shop's switch to selling"), "Sell"))
    game.wait_frames(d.SECOND)
    shot = s.keep("sell_list", "the inventory to sell from")
    d.probe_text(shot, row_box(0), "the inventory's first row")
    game.tap(row_point(0))
    game.wait_frames(d.SECOND)
    # Selling, the action button reads Sell and the switch names buying.
    game.tap(d.find_button(game.shot("the row to sell"), "Sell"))
    answer_yes(s, "sell_question", "the question to sell")
    wait_holdings(game, "after the sale", lambda g, i: g == gold + HI_POTION_PRICE // 2 and HI_POTION not in i)
    game.wait_frames(d.SECOND)
    shot = s.keep("sold", "sold")
    close_shop(s)
    return shot


def status(s, label):
    game = s.game
    since = game.mark()
    d.tap_button(s, d.MENU["status"], r"Screen: INVEN shown", "the menu's status entry")
    game.wait_frames(d.SECOND)
    if game.screen_shown("TUTORIAL", since):
        d.read_tutorial(s, since)
        game.wait_frames(d.SECOND)
    shot = s.keep(label, "the status of the leader")
    d.probe_text(shot, STATUS_FIGURES, "the status figures")
    game.tap_for(STATUS_CLOSE, r"Screen: IN_GAME_MENU shown", "the status screen's close button")
    game.wait_frames(d.SECOND)
    return shot


def set_shard(s):
    """The status, the shard screen: the Ember Shard into the first slot of Zadozod's sword; the
    status again shows his attack up by the shard's."""
    game = s.game
    before = attack(game, LEADER)
    if before is None:
        raise d.StepFailed("no stats line for %s" % LEADER)
    d.open_menu(s)
    first = status(s, "status_before")
    since = game.mark()
    d.tap_button(s, d.MENU["shards"], r"Screen: SHARD shown", "the menu's shard entry")
    # The first shard screen explains itself in a tutorial popup.
    past_tutorial(s, since, "shard_tutorial", "the shard screen's tutorial")
    for point in (SHARD_TAB0, SHARD_ITEM0, SHARD_SLOT0):
        game.tap(point)
        game.wait_frames(d.SECOND)
    s.keep("shard_slots", "the sword's shard slots")
    since = game.mark()
    game.tap(SHARD_SHARD0)
    try:
        game.wait(lambda: attack(game, LEADER) == before + EMBER_SHARD_ATTACK, 3 * d.SECOND, "the shard set")
    except d.StepFailed:
        raise d.StepFailed("the shard set: %s's attack is %s, was %d" % (LEADER, attack(game, LEADER), before))
    wait_holdings(game, "the shard set", lambda g, i: EMBER_SHARD not in i)
    # The player is told of the mounted shard in a notice; OK closes it.
    game.wait_line(r"Trace: frame \d+ popup \[Ember Shard is mounted\.\]", since, 3 * d.SECOND, "the notice of the mounted shard")
    game.wait_frames(d.SECOND)
    d.probe_text(s.keep("shard_notice", "the notice of the shard"), d.POPUP_TEXT, "the shard's notice")
    game.tap(SHARD_NOTICE_OK)
    game.wait_frames(d.SECOND)
    shot = s.keep("shard_set", "the shard set")
    d.probe_text(shot, SHARD_SLOT0_LABEL, "the shard's name in the sword's first slot")
    game.tap_for(SHARD_BACK, r"Screen: IN_GAME_MENU shown", "the shard screen's back button")
    game.wait_frames(d.SECOND)
    second = status(s, "status_after")
    if not d.differs(first, second, STATUS_FIGURES):
        raise d.StepFailed("the status figures look the same before and after the shard")
    return second


def world_map(s, label, here):
    """From the in-game menu: the mini map, its world map button, the world map with the two
    regions' names and the airship over the party's region."""
    game = s.game
    d.tap_button(s, d.MENU["map"], r"Screen: MINI_MAP shown", "the menu's map entry")
    game.wait_frames(d.SECOND)
    s.keep(label.replace("world_map", "mini_map"), "the mini map")
    # The map's slot stays on after a travel: its opening shows as its region lines.
    d.tap_button(s, "World Map", r"mapName =moon_final_level mapState", "the mini map's world map button")
    game.wait_frames(d.SECOND)
    shot = s.keep(label, "the world map")
    for name, box in REGION_LABELS.items():
        d.probe_text(shot, box, "%s region on the world map" % name)
    d.probe_colour(shot, AIRSHIP_OVER[here], AIRSHIP_COLOUR, 100, "the airship over the %s's region" % here, within=12)
    return shot


def travel(s, region, label):
    """A region tapped and the travel's question answered: the region's level, its field and the
    leader."""
    game = s.game
    since = game.mark()
    game.tap(region)
    answer_yes(s, label + "_question", "the travel question")
    game.wait_state("LEVEL_LEAVING", since, d.SCREEN_FRAMES, "the travel")
    game.wait_state("FIELD", since, d.LOAD_FRAMES, "the travel's field")
    game.wait_screen("LOADING", False, since, d.SCREEN_FRAMES, "the loading screen gone")
    game.wait_frames(2 * d.SECOND)
    shot = s.keep(label, label)
    d.probe_field(shot, label, (game.party() or ([], "zadozod"))[1])
    return shot, since


def to_ridge(s):
    """From the in-game menu still open after the shard: the world map's travel to the ridge."""
    world_map(s, "world_map", "field")
    shot, since = travel(s, REGION_RIDGE, "ridge")
    place = s.game.leader()
    if not place or not d.near(place[0], RIDGE_START, 60):
        raise d.StepFailed("the world map brought the leader to %s, not the ridge's %s" % (place and place[0], RIDGE_START))
    seen = [line for line in s.game.lines[since:] if re.search(r"Trace: frame \d+ rooms shown", line)]
    if not seen or not all(room in seen[-1] for room in RIDGE_ROOMS):
        raise d.StepFailed("the ridge's rooms show in no trace line since the travel")
    return shot


def back_to_field(s):
    d.open_menu(s)
    world_map(s, "world_map_ridge", "ridge")
    shot, _ = travel(s, REGION_FIELD, "field_again")
    place = s.game.leader()
    if not place or not d.near(place[0], FIELD_ARRIVAL, 60):
        raise d.StepFailed("the world map brought the leader to %s, not the field's arrival %s" %
                           (place and place[0], FIELD_ARRIVAL))
    gold, _ = holdings(s.game)
    if gold != PURSE - EMBER_SHARD_PRICE - HI_POTION_PRICE + HI_POTION_PRICE // 2:
        raise d.StepFailed("back in the field the party holds %d gold" % gold)
    return shot


def steps(s, args):
    return [("title", d.to_title),
            ("new game", d.new_game),
            ("Tobin's shop", talk_to_tobin),
            ("buy a shard and a potion", buy_items),
            ("sell the potion", sell_potion),
            ("set the shard", set_shard),
            ("world map to the ridge", to_ridge),
            ("world map to the field", back_to_field),
            ("quit", d.quit_game)]


if __name__ == "__main__":
    sys.exit(d.run_path("shop path", SEED, ["demo_field", "demo_ridge"], steps, __doc__))

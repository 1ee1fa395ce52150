#!/usr/bin/python3
"""Plays the demo's path through the game process on an Xvfb display, driven by xdotool
(driver.py).

title -> new game -> walk to the NPC and talk -> save at the save stone -> walk into the battle
area -> win the battle with commands at a person's pace -> result -> the notice of what the
NPC's quest paid -> in-game menu and its load
page -> quit; then a second start that continues the save, loses a battle by doing nothing and
continues from the game-over popup. It checks what the player sees (the kept frames: the
title's labels, the popups' questions, the field with the leader drawn) and what the files hold
(the save slot's place and play time, the leader standing there after each continue). With
--without-field it plays the title, the save, the menu and the load only.

Exit status: 0 when every step passed, 1 when one failed, 77 (skip) while the demo's level
is missing from the asset folder (1 under CI=true).
"""

import sys

sys.dont_write_bytecode = True
import driver as d  # noqa: E402

# The seed of the run: the wolf of the field roams clear of the walks to Bram and the save stone
# and the battles end the same way every run.
SEED = 1
# Places in the demo level (content/levels/demo_field.py), world x and y.
NPC_AT = (240, 320)
NPC_NAME = "bram"
TALK_LINES = 8


def talk_to_npc(s):
    """Bram, the villager with lines (demo_field.lua), stands north of the start, where the
    guide arrow leads: his talk."""
    game = s.game
    _, since = d.act_at(s, d.ARROW, NPC_NAME, r"Screen: DIALOG shown", "the talk with Bram")
    game.wait_frames(d.SECOND)
    shot = s.keep("talk", "talk")
    # The box's slot stays on after a talk; the end shows as the stick coming back.
    d.talk_through(s, lambda: game.seen(r"Screen: JOYSTICK shown", since), "Bram's talk", TALK_LINES)
    # Once his talk is over, a notice names the quests he gives.
    game.wait_frames(d.SECOND)
    d.close_notices(s, "bram_notice", "Bram's talk", least=1)
    return shot


# Bram's quest of the clearing's wolves (content/scripts/QuestDescription.lua): it pays 50 gold
# and a Potion; the clearing's two wolves carry 15 gold each (content/tables/CHAR.tsv).
QUEST_WOLVES, WOLVES_REWARD, WOLVES_GOLD = 11, 50, 2 * 15
POTION = 21001


def win_the_battle(s):
    """The clearing's wolves beaten after Bram's talk: his quest of them is done, and once the
    field is back a notice names what it paid (its OK closes it); the purse and the bag hold it."""
    game = s.game
    gold, items = game.holdings()[:2]
    # A wolf met on an earlier walk was fought there, its pay counted before this step.
    here = not s.data.get("fought")
    shot = d.wolves_battle(s)
    if not s.data.get("notices"):
        raise d.StepFailed("no notice told what the wolves' quest paid")
    now, held, _, done = game.holdings()
    if QUEST_WOLVES not in done:
        raise d.StepFailed("the wolves' quest is not done: %s" % done)
    if here and (now != gold + WOLVES_GOLD + WOLVES_REWARD or held.get(POTION, 0) < items.get(POTION, 0) + 1):
        raise d.StepFailed("after the battle the party holds %d gold (was %d) and %s" % (now, gold, held))
    return "%s, then %s" % (s.data["notices"][-1], shot)


def in_game_menu(s):
    """The pause button's menu; its load entry opens the slots, and back brings the menu again."""
    game = s.game
    d.open_menu(s)
    shot = s.keep("menu", "the in-game menu")
    d.tap_button(s, d.MENU["load"], r"Screen: SAVE_LOAD shown", "the menu's load entry")
    game.wait_frames(d.SECOND)
    s.keep("menu_load", "the menu's load page")
    d.tap_button(s, "Back", r"Screen: IN_GAME_MENU shown", "back on the load page")
    return shot


def lose_battle(s):
    """A battle where the party does nothing: the game-over popup asks, and yes continues."""
    game = s.game
    d.walk(s, d.CLEARING_AT, lambda place, focus: False, "walk to the clearing", frames=120 * d.SECOND,
           into_battle=True)
    since = game.unmet_battle()
    game.take_battles()
    game.wait_state("BATTLE_PROG", since, d.LOAD_FRAMES, "the battle")
    game.wait_frames(d.SECOND)
    d.read_tutorial(s, since)
    game.wait_state("GAME_OVER", since, d.BATTLE_FRAMES, "the party falls")
    game.wait_frames(4 * d.SECOND)
    shot = s.keep("game_over", "the game-over popup")
    d.probe_text(shot, d.POPUP_TEXT, "the game-over question")
    loading = game.mark()
    game.tap_for(d.find_button(shot, "Yes"), r"State: LEVEL_LOADING ", "yes on the game-over question")
    return d.continued(s, loading, "continued")


def steps(s, args):
    field = not args.without_field
    return ([("title", d.to_title),
             ("new game", d.new_game)] +
            ([("talk to the NPC", talk_to_npc)] if field else []) +
            [("save at the save stone", d.save_at_pad)] +
            ([("win the battle", win_the_battle)] if field else []) +
            [("in-game menu", in_game_menu),
             ("quit", d.quit_game),
             ("title again", d.start_again),
             ("continue the save", d.load_game)] +
            ([("lose a battle and continue", lose_battle)] if field else []) +
            [("quit again", d.quit_game)])


if __name__ == "__main__":
    sys.exit(d.run_path("play path", SEED, ["demo_field"], steps, __doc__))

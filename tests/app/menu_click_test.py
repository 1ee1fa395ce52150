#!/usr/bin/python3
"""Runs the game under Xvfb on a copy of its asset folder whose title menu movie is a test screen
with a "btn" clip (100..300 x 100..300 pixels) whose release sends the fscommand "probe"
"released", clicks the button with xdotool and waits for the game to log the command.
Usage: menu_click_test.py GAME SWFWRITE ASSET_DIR WORKDIR. Exit status 0 when it held."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test  # noqa: E402  (its Xvfb and window helpers)

BUTTON_MOVIE = """movie fws version 8 size 0,20480,0,12000 rate 24 frames 1
shape id 1 rect 0,4000,0,4000 fill 40,200,90 edges 4000,0;0,4000;-4000,0;0,-4000
sprite id 2 frames 1
place2 depth 1 id 1
show
endsprite
place2 depth 1 id 2 name btn matrix 2000,2000
doaction
Push "btn"
GetVariable
Push "onRelease"
DefineFunction ""
GetURL "FSCommand:probe" "released"
EndFunction
SetMember
endactions
show
end
"""


# Where the game reads the title menu's movie, under its asset folder. The first click ends the
# splash screen; the title menu then shows the button.
SPLASH = os.path.join("data", "swf", "Menus", "mainMenu_ipad.swf")


def mirror(source, target, replaced):
    """Fills target with links to everything in source, except that the file at the relative
    path replaced is left out and the folders leading to it are made as real folders."""
    head = replaced.split(os.sep, 1)
    os.makedirs(target, exist_ok=True)
    for name in os.listdir(source) if os.path.isdir(source) else []:
        if name != head[0]:
            os.symlink(os.path.join(source, name), os.path.join(target, name))
    if len(head) == 2:
        mirror(os.path.join(source, head[0]), os.path.join(target, head[0]), head[1])


def main():
    game, swfwrite, asset_dir, workdir = sys.argv[1:5]
    os.makedirs(workdir, exist_ok=True)
    splash = SPLASH
    assets = os.path.join(workdir, "app", "native", "data")
    mirror(asset_dir, assets, splash)
    source = os.path.join(workdir, "button.txt")
    with open(source, "w") as out:
        out.write(BUTTON_MOVIE)
    if subprocess.run([swfwrite, source, os.path.join(assets, splash)]).returncode != 0:
        print("swfwrite failed")
        return 1

    def steps(env, window, text):
        reached = lambda: re.search(r'fscommand "probe" "released"', text())
        end = time.time() + window_test.PATIENCE
        while time.time() < end and not reached():
            window_test.click(env, window, 200, 200)
            window_test.wait_for(reached, 2)
        if not reached():
            print(text()[-4000:])
            return 1
        # A click beside the button sends nothing more.
        count = len(re.findall(r'fscommand "probe"', text()))
        window_test.click(env, window, 700, 450)
        window_test.wait_for(lambda: re.search(r"kind 0 at 700, 450", text()), window_test.PATIENCE)
        if len(re.findall(r'fscommand "probe"', text())) != count:
            print("a click beside the button sent the command")
            return 1
        return 0

    return window_test.run_game(game, workdir, steps, tail=4000)


if __name__ == "__main__":
    sys.exit(main())

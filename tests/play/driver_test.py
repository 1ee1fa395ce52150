#!/usr/bin/python3
"""The play driver's frame readers against frames drawn by ImageMagick (Debian's convert): a
button found by its plate and its label, the guide arrow by its colour and its tip, the battle
HUD's gauge, acting member, limit, target buttons and the monsters' bodies, the field's probe
failing on a frame without the leader.

Exit status: 0 when every case holds, 1 when one fails, 77 (skip) without ImageMagick or PIL.
"""

import importlib.util
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
import driver as d  # noqa: E402

CONVERT = "/usr/bin/convert"
BACKGROUND = "rgb(14,22,40)"


def draw(folder, name, commands):
    """A 1024x600 frame drawn by convert with the given drawing options; its path."""
    path = os.path.join(folder, name + ".png")
    subprocess.run([CONVERT, "-size", "%dx%d" % (d.WIDTH, d.HEIGHT), "xc:" + BACKGROUND] + commands + [path],
                   check=True)
    return path


def plate(box, colour, label, size=22):
    """A plate and its label centred on it, in the game's face."""
    x0, y0, x1, y1 = box
    return ["-fill", "rgb%s" % (colour,), "-draw", "rectangle %d,%d %d,%d" % box,
            "-font", d.LABEL_FONT, "-pointsize", str(size), "-fill", "white", "-gravity", "NorthWest",
            "-annotate", "+0+0", "", "-gravity", "Center",
            "-annotate", "%+d%+d" % ((x0 + x1) // 2 - d.WIDTH // 2, (y0 + y1) // 2 - d.HEIGHT // 2), label,
            "-gravity", "NorthWest"]


def expect_fail(what, body):
    try:
        body()
    except d.StepFailed as failed:
        return str(failed)
    raise AssertionError("%s passed" % what)


def buttons(folder):
    """Yes and No side by side, Sell and Back (lit under the pointer) on the right, a plate
    without a label: each label finds its own plate, a label no plate reads fails, and so does an empty frame."""
    blue, lit, red = (46, 84, 140), (86, 124, 180), (90, 60, 60)
    # Back is lit: the pointer rests on it.
    frame = draw(folder, "popup", plate((262, 360, 482, 420), blue, "Yes") + plate((542, 360, 762, 420), red, "No") +
                 plate((830, 350, 1010, 408), blue, "Sell") + plate((830, 530, 1010, 588), lit, "Back") +
                 ["-fill", "rgb%s" % (blue,), "-draw", "rectangle 20,66 176,120"])
    cases = [("Yes", (372, 390)), ("No", (652, 390)), ("Sell", (920, 379)), ("Back", (920, 559))]
    for label, centre in cases:
        found = d.find_button(frame, label)
        assert math.hypot(found[0] - centre[0], found[1] - centre[1]) < 6, (label, found, centre)
    for label in ("OK", "Buy", "Continue"):
        expect_fail(label, lambda: d.find_button(frame, label))
    empty = draw(folder, "empty", [])
    expect_fail("a button on an empty frame", lambda: d.find_button(empty, "Yes"))
    # The plates of a page of slots, top down, and too few of them.
    slots = draw(folder, "slots", sum((plate((140, 60 + 96 * k, 884, 140 + 96 * k), blue, "Empty slot") for k in range(4)), []))
    points = d.slot_points(slots, "the slots")
    assert [p[1] for p in points] == [100 + 96 * k for k in range(4)], points
    expect_fail("slots of a popup", lambda: d.slot_points(frame, "the popup"))


def arrow(folder):
    """A yellow arrow whose tip points right, then down-left: its direction; the chests' brass
    is no arrow."""
    yellow = "rgb%s" % (d.ARROW_COLOUR,)
    for name, shaft, tip, want in (("right", "rectangle 400,290 520,310", "polygon 520,260 600,300 520,340", 0.0),
                                   ("down_left", "polygon 600,200 620,220 520,320 500,300",
                                    "polygon 470,290 530,350 450,370", 3 * math.pi / 4)):
        frame = draw(folder, "arrow_" + name, ["-fill", yellow, "-draw", shaft, "-draw", tip])
        count, centre, direction = d.find_arrow(frame)
        error = math.atan2(math.sin(direction - want), math.cos(direction - want))
        assert abs(error) < 0.35, (name, direction, want)
    brass = draw(folder, "brass", ["-fill", "rgb(230,191,51)", "-draw", "rectangle 600,200 700,260"])
    assert d.find_arrow(brass) is None
    expect_fail("no arrow", lambda: d.probe_arrow(brass, "the brass"))


def battle_hud(folder):
    """The battle HUD's readers: the gauge full only when its fill spans the bar, the acting
    member by the name on its framed panel (none when no panel is framed), "Limit 100" against
    a lower limit, the target plates by their labels, and the monsters' bodies off the HUD."""
    def box(x, y, w, h):
        return "rectangle %d,%d %d,%d" % (lambda b: (b[0], b[1], b[2] - 1, b[3] - 1))(d.hud_box(x, y, w, h))

    def panel(place, name, limit, framed):
        frame = ["-fill", "rgb%s" % (d.ACTING_FRAME,), "-draw", box(327, 229 + 29 * place, 153, 34)] if framed else []
        x0, y0, _, _ = d.hud_box(332, 232 + 29 * place, 70, 14)
        lx, ly, _, _ = d.hud_box(332, 246 + 29 * place, 52, 14)
        return frame + ["-fill", "rgb(16,24,40)", "-draw", box(330, 232 + 29 * place, 150, 28),
                        "-font", d.LABEL_FONT, "-pointsize", "19", "-fill", "white", "-annotate", "+%d+%d" % (x0 + 2, y0 + 20), name,
                        "-fill", "rgb(255,200,60)", "-annotate", "+%d+%d" % (lx + 2, ly + 20), "Limit %d" % limit]

    def gauge(fill):
        x0, y0, x1, y1 = d.hud_box(4, 212, 80, 12)
        return ["-fill", "rgb(20,30,50)", "-draw", "rectangle %d,%d %d,%d" % (x0, y0, x1 - 1, y1 - 1),
                "-fill", "rgb%s" % (d.GAUGE_FILL,), "-draw", "rectangle %d,%d %d,%d" % (x0, y0, x0 + (x1 - x0) * fill // 100 - 1, y1 - 1)]

    wolf, boar = ("rgb%s" % (d.MONSTER_COLOURS[k],) for k in ("wolf", "boar"))
    scene = ["-fill", wolf, "-draw", "rectangle 300,330 340,372", "-fill", boar, "-draw", "rectangle 600,300 650,340",
             # A wolf behind the command panel and a speck of fur are no bodies to tap.
             "-fill", wolf, "-draw", "rectangle 40,500 90,540", "-draw", "rectangle 800,300 803,303"]
    plates = sum((plate(d.hud_box(200 + 90 * k, 100, 80, 24), d.TARGET_PLATE, label, 19) for k, label in
                  enumerate(("Wolf", "Boar", "All enemies"))), [])
    full = draw(folder, "hud_full", scene + gauge(100) + panel(0, "Lysty", 100, True) + panel(1, "Zadozod", 35, False) + plates)
    part = draw(folder, "hud_part", gauge(97) + panel(0, "Lysty", 40, False) + panel(1, "Zadozod", 35, True))
    bare = draw(folder, "hud_bare", gauge(100) + panel(0, "Lysty", 40, False))
    cases = [(full, True, "Lysty", (True, False)), (part, False, "Zadozod", (False, False)), (bare, True, None, (False, None))]
    for frame, full_gauge, acting, limits in cases:
        assert d.gauge_full(frame) == full_gauge, (frame, full_gauge)
        assert d.acting_member(frame, ["Zadozod", "Lysty", "Taric"]) == acting, (frame, acting)
        for place, limit in enumerate(limits):
            assert limit is None or d.limit_full(frame, place) == limit, (frame, place, limit)
    read = d.read_plates(full, ["Wolf", "Boar", "Lysty", "All enemies"], d.target_plates(full))
    assert [label for label, _ in read] == ["Wolf", "Boar", "All enemies"], read
    bodies = d.monster_bodies(full)
    assert len(bodies) == 2 and 300 <= bodies[0][0] <= 340 and 600 <= bodies[1][0] <= 650, bodies
    assert d.monster_bodies(part) == []


def field(folder):
    """A field frame (sky, grass, a figure in the middle) passes the probe with the leader's tunic
    there and fails with the figure painted in another colour, or on the level's clear colour."""
    tunic = "rgb%s" % (d.TUNICS["zadozod"],)
    scene = ["-fill", "rgb(150,190,250)", "-draw", "rectangle 0,0 1023,200",
             "-fill", "rgb(90,160,60)", "-draw", "rectangle 0,201 1023,599",
             "-fill", "rgb(60,40,30)", "-draw", "rectangle 480,520 545,599"]
    shown = draw(folder, "field", scene + ["-fill", tunic, "-draw", "rectangle 475,440 550,520"])
    d.probe_field(shown, "the drawn field")
    painted = draw(folder, "field_without", scene + ["-fill", "rgb(200,200,200)", "-draw", "rectangle 475,440 550,520"])
    expect_fail("a field without the leader", lambda: d.probe_field(painted, "the field without him"))
    expect_fail("the field for Lysty", lambda: d.probe_field(shown, "Lysty's field", "lysty"))
    clear = draw(folder, "clear", ["-fill", "rgb%s" % (d.CLEAR_COLOUR,), "-draw", "rectangle 0,0 1023,599"])
    expect_fail("the clear colour", lambda: d.probe_field(clear, "the clear colour"))


def main():
    if not os.path.isfile(CONVERT) or not os.path.isfile(d.LABEL_FONT):
        print("SKIP: %s or %s is missing" % (CONVERT, d.LABEL_FONT))
        return d.SKIP
    if importlib.util.find_spec("PIL") is None:
        print("SKIP: PIL is missing")
        return d.SKIP
    folder = tempfile.mkdtemp(prefix="kv_driver_")
    status = 0
    try:
        for case in (buttons, arrow, battle_hud, field):
            try:
                case(folder)
                print("%-10s pass" % case.__name__)
            except (AssertionError, d.StepFailed) as failed:
                print("%-10s FAIL %s" % (case.__name__, failed))
                status = 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())

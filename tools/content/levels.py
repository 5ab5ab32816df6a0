# The levels of the race scene, from one short description each (LEVELS below). For each level it
# writes content/levels/levelNN.json: one inactive object "LevelN" holding that level's race setup
# (GameManager), its track path and the slide built along it, the track's points, the finish line,
# the hazards, the scenery and the LevelContent that hands the level's values to the shared rig.
# make_gameplay.py includes the files and lists the objects in the scene's level handler.
#
# Adding a level: append a dict to LEVELS (see the keys below), raise LEVEL_COUNT if the game
# should hold more, and run `python3 ../tools/content/make_gameplay.py` from content/.
#
# Keys of a level description:
#   name      what the level is called in the table of levels;
#   theme     one of THEMES: the colours of the track, the ground, the sky and the scenery;
#   course    the track from the start, a list of pieces:
#               ("S", length)                 straight ahead,
#               ("L", degrees, radius) / ("R", degrees, radius)   a bend to the left / right
#               (radius under 70 is a sharp bend: a car that strays off its outside falls),
#             each piece optionally followed by a slope override {"slope": s};
#   slope     how much the track drops per unit of length (0.09 is gentle, 0.16 steep);
#   width     the slide's half width (centre to rim), world units;
#   rivals    the AI cars' top speed (the cars the player's bumpers meet);
#   speed     the player's top speed at the start;
#   jumps     fractions of the length where a jump pad launches every car; ("gap", f) puts the
#             pad before a gap in the slide that the cars fly over;
#   nofly     fractions where a no-fly zone keeps cars from launching off the edge;
#   crates    fractions where three loose crates stand on the track;
#   props     fractions where a row of cones waits to be knocked over;
#   tutorial  True for the level that teaches the drag (level 1).
import math
import random

from scene_json import comp, compact, obj
from track_line import Track
import tutorial_pieces

LEVEL_COUNT = 16
TRACK_LAYER = 9
GROUND_HALF = (1500, 2100)   # the half extent of the race scene's ground object in x and z
GROUND_THICKNESS = 2
GROUND_BELOW = 110           # how far the ground lies below a level's lowest track point
# Where level 1's jump pad stands, as a fraction of the track: it ends the tutorial.
TUTORIAL_JUMP = 0.68
# The lowest a slide may run: player control takes a car below -290 for one that has fallen off.
LOWEST_TRACK = -250.0
# A gap in the slide that a jump pad carries the cars over, in world units of track.
GAP_LENGTH = 14.0

THEMES = {
    "meadow": dict(sky=(0.55, 0.8, 1.0), ground=(0.45, 0.74, 0.42), surface=(0.92, 0.95, 1.0), panels=(0.84, 0.9, 0.99),
                   stripes=(0.62, 0.76, 0.95), walls=(0.3, 0.62, 0.98), edges=(0.95, 0.35, 0.4),
                   grass=(0.42, 0.72, 0.36), rock=(0.55, 0.47, 0.42), trees=[(0.16, 0.48, 0.3), (0.45, 0.75, 0.3), (0.95, 0.6, 0.2)],
                   fields=[(0.36, 0.66, 0.34), (0.5, 0.76, 0.38), (0.78, 0.76, 0.42)], water=(0.35, 0.62, 0.92), pines=0.5),
    "autumn": dict(sky=(0.98, 0.8, 0.62), ground=(0.62, 0.5, 0.3), surface=(1.0, 0.95, 0.88), panels=(0.98, 0.88, 0.76),
                   stripes=(0.9, 0.6, 0.4), walls=(0.85, 0.35, 0.2), edges=(0.35, 0.25, 0.6),
                   grass=(0.68, 0.6, 0.3), rock=(0.5, 0.38, 0.3), trees=[(0.9, 0.45, 0.15), (0.85, 0.25, 0.15), (0.95, 0.75, 0.2)],
                   fields=[(0.72, 0.55, 0.25), (0.6, 0.45, 0.2), (0.8, 0.68, 0.35)], water=(0.3, 0.5, 0.7), pines=0.2),
    "snow": dict(sky=(0.72, 0.82, 0.92), ground=(0.93, 0.95, 0.98), surface=(0.7, 0.85, 1.0), panels=(0.6, 0.78, 0.98),
                 stripes=(1.0, 1.0, 1.0), walls=(0.2, 0.3, 0.6), edges=(1.0, 0.8, 0.2),
                 grass=(0.95, 0.97, 1.0), rock=(0.55, 0.58, 0.65), trees=[(0.12, 0.35, 0.3), (0.2, 0.42, 0.35)],
                 fields=[(0.88, 0.92, 0.97), (0.82, 0.88, 0.95)], water=(0.6, 0.8, 0.95), pines=0.95),
    "desert": dict(sky=(0.95, 0.88, 0.7), ground=(0.9, 0.72, 0.45), surface=(1.0, 0.97, 0.9), panels=(0.98, 0.9, 0.78),
                   stripes=(0.95, 0.55, 0.3), walls=(0.2, 0.65, 0.6), edges=(0.9, 0.3, 0.25),
                   grass=(0.88, 0.7, 0.42), rock=(0.78, 0.45, 0.3), trees=[(0.35, 0.6, 0.3), (0.45, 0.65, 0.3)],
                   fields=[(0.85, 0.65, 0.4), (0.92, 0.78, 0.5)], water=(0.25, 0.7, 0.75), pines=0.0),
    "dusk": dict(sky=(0.32, 0.28, 0.55), ground=(0.25, 0.35, 0.4), surface=(0.85, 0.82, 1.0), panels=(0.72, 0.68, 0.95),
                 stripes=(1.0, 0.85, 0.3), walls=(0.95, 0.4, 0.7), edges=(0.3, 0.95, 0.9),
                 grass=(0.3, 0.45, 0.45), rock=(0.35, 0.32, 0.45), trees=[(0.2, 0.4, 0.45), (0.55, 0.35, 0.6), (0.3, 0.55, 0.5)],
                 fields=[(0.25, 0.4, 0.42), (0.32, 0.45, 0.5)], water=(0.25, 0.3, 0.6), pines=0.6),
}

S, L, R = "S", "L", "R"
LEVELS = [
    # 0: for developers, reached from the debug panel (and what a race scene started on its own
    # plays): one long gentle straight with a jump pad halfway.
    dict(name="Debug straight", theme="meadow", course=[(S, 1500)], slope=0.09, width=8, rivals=44, speed=45,
         jumps=[0.5]),
    # 1: the tutorial: wide, gentle bends, the jump pad that ends the lesson.
    dict(name="First slide", theme="meadow", tutorial=True, slope=0.09, width=9, rivals=40, speed=45,
         course=[(S, 350), (R, 25, 500), (S, 250), (L, 30, 500), (S, 400), (R, 20, 500), (S, 450)],
         jumps=[TUTORIAL_JUMP]),
    dict(name="Green hills", theme="meadow", slope=0.09, width=8.5, rivals=42, speed=45,
         course=[(S, 300), (L, 35, 350), (S, 300), (R, 40, 300), (S, 300), (L, 25, 400), (S, 300)],
         jumps=[0.45], crates=[0.3]),
    dict(name="Pumpkin lane", theme="autumn", slope=0.1, width=8.5, rivals=43, speed=45,
         course=[(S, 250), (R, 50, 250), (S, 250), (L, 60, 200), (S, 300), (R, 30, 350), (S, 350)],
         jumps=[0.4], crates=[0.25], props=[0.7]),
    dict(name="Frost bite", theme="snow", slope=0.11, width=8, rivals=44, speed=45,
         course=[(S, 250), (L, 45, 220), (S, 200), (R, 70, 120), (S, 250), (L, 40, 260), (S, 250), (R, 30, 300), (S, 300)],
         jumps=[0.3], nofly=[0.55], crates=[0.72], props=[0.45]),
    dict(name="Dune drop", theme="desert", slope=0.12, width=8, rivals=45, speed=45,
         course=[(S, 250), (R, 60, 160), (S, 200), (L, 80, 110), (S, 250), (R, 45, 200), (S, 200), (L, 30, 300), (S, 300)],
         jumps=[("gap", 0.62)], crates=[0.35], props=[0.8]),
    dict(name="Twilight twist", theme="dusk", slope=0.12, width=7.5, rivals=46, speed=45,
         course=[(S, 220), (L, 70, 110), (S, 160), (R, 90, 80), (S, 220), (L, 60, 140), (S, 200), (R, 50, 160), (S, 300)],
         jumps=[0.22, ("gap", 0.7)], nofly=[0.5], crates=[0.4], props=[0.85]),
    dict(name="Maple run", theme="autumn", slope=0.12, width=7.5, rivals=47, speed=45,
         course=[(S, 220), (R, 80, 90), (S, 200), (L, 80, 90), (S, 220), (R, 60, 120), (S, 180), (L, 90, 80), (S, 250),
                 (R, 30, 300), (S, 250)],
         jumps=[("gap", 0.3), 0.78], crates=[0.5, 0.9], props=[0.62]),
    dict(name="Glacier gates", theme="snow", slope=0.13, width=7.5, rivals=47.5, speed=46,
         course=[(S, 200), (L, 90, 75), (S, 180), (R, 100, 70), (S, 180), (L, 60, 110), (S, 200), (R, 80, 80), (S, 200),
                 (L, 40, 200), (S, 250)],
         jumps=[0.2, ("gap", 0.55)], nofly=[0.38], crates=[0.65, 0.85], props=[0.45]),
    dict(name="Canyon hairpins", theme="desert", slope=0.13, width=7, rivals=48, speed=46,
         course=[(S, 200), (R, 110, 65), (S, 160), (L, 120, 60), (S, 200), (R, 70, 90), (S, 180), (L, 100, 65), (S, 200),
                 (R, 40, 200), (S, 250)],
         jumps=[("gap", 0.28), ("gap", 0.72)], crates=[0.4, 0.6], props=[0.88]),
    dict(name="Night owl", theme="dusk", slope=0.14, width=7, rivals=49, speed=46,
         course=[(S, 200), (L, 100, 65), (S, 150), (R, 120, 55), (S, 180), (L, 90, 70), (S, 160), (R, 110, 60), (S, 200),
                 (L, 60, 110), (S, 250)],
         jumps=[0.18, ("gap", 0.5), 0.82], nofly=[0.65], crates=[0.35, 0.75], props=[0.58]),
    dict(name="Orchard slalom", theme="meadow", slope=0.14, width=6.8, rivals=49.5, speed=46,
         course=[(S, 180), (R, 90, 60), (L, 90, 60), (S, 150), (R, 100, 55), (L, 100, 55), (S, 180), (R, 80, 65),
                 (S, 150), (L, 110, 55), (S, 250)],
         jumps=[("gap", 0.25), ("gap", 0.62)], crates=[0.45, 0.8], props=[0.35, 0.9]),
    dict(name="Ice serpent", theme="snow", slope=0.15, width=6.6, rivals=50, speed=47,
         course=[(S, 180), (L, 120, 55), (S, 120), (R, 130, 50), (S, 150), (L, 110, 55), (R, 90, 60), (S, 160),
                 (L, 120, 50), (S, 150), (R, 60, 100), (S, 250)],
         jumps=[0.15, ("gap", 0.45), ("gap", 0.78)], nofly=[0.6], crates=[0.3, 0.68], props=[0.52]),
    dict(name="Mesa madness", theme="desert", slope=0.15, width=6.5, rivals=51, speed=47,
         course=[(S, 170), (R, 130, 50), (S, 120), (L, 140, 48), (S, 140), (R, 120, 50), (L, 100, 55), (S, 150),
                 (R, 130, 48), (S, 150), (L, 70, 90), (S, 250)],
         jumps=[("gap", 0.2), ("gap", 0.5), ("gap", 0.8)], crates=[0.35, 0.62, 0.9], props=[0.42]),
    dict(name="Autumn storm", theme="autumn", slope=0.16, width=6.3, rivals=51.5, speed=47,
         course=[(S, 160), (L, 140, 46), (S, 110), (R, 150, 45), (S, 130), (L, 120, 48), (R, 120, 48), (S, 140),
                 (L, 140, 45), (S, 130), (R, 100, 55), (S, 130), (L, 60, 110), (S, 250)],
         jumps=[0.12, ("gap", 0.38), ("gap", 0.66), ("gap", 0.86)], nofly=[0.52], crates=[0.28, 0.58, 0.78], props=[0.46]),
    dict(name="Midnight summit", theme="dusk", slope=0.16, width=6.2, rivals=52, speed=48,
         course=[(S, 160), (R, 150, 45), (S, 110), (L, 150, 44), (S, 120), (R, 130, 45), (L, 130, 45), (S, 130),
                 (R, 150, 44), (S, 120), (L, 120, 46), (S, 130), (R, 80, 70), (S, 250)],
         jumps=[("gap", 0.16), ("gap", 0.4), ("gap", 0.62), ("gap", 0.84)], nofly=[0.3, 0.72], crates=[0.25, 0.5, 0.75],
         props=[0.35, 0.92]),
]
assert len(LEVELS) == LEVEL_COUNT


def r2(v): return [round(x, 2) for x in v]


def layout(desc):
    """The anchors of a level's track (segments' points, the finish line's two points), the
    index of the anchor where the finish line stands, and the straights as (first anchor, last
    anchor) pairs."""
    x, y, z, yaw = 0.0, 0.0, 0.0, 0.0
    anchors = [(x, y, z)]
    straights = []
    def advance(length, slope, turn=0.0, radius=None):
        nonlocal x, y, z, yaw
        # Straights are anchored every 150 units; bends every 20 degrees of turn, so the spline
        # follows the arc closely.
        if radius is None:
            steps = max(1, math.ceil(length / 150.0))
        else:
            steps = max(2, math.ceil(abs(turn) / 20.0))
            length = abs(math.radians(turn)) * radius
        for _ in range(steps):
            part = length / steps
            if radius is not None:
                yaw += turn / steps / 2
            x += part * math.sin(math.radians(yaw))
            z += part * math.cos(math.radians(yaw))
            y -= part * slope
            if radius is not None:
                yaw += turn / steps / 2
            anchors.append((round(x, 2), round(y, 2), round(z, 2)))
    for piece in desc["course"]:
        extra = piece[-1] if isinstance(piece[-1], dict) else {}
        slope = extra.get("slope", desc["slope"])
        if piece[0] == S:
            first = len(anchors) - 1
            advance(piece[1], slope)
            straights.append((first, len(anchors) - 1))
        else:
            sign = 1.0 if piece[0] == R else -1.0
            advance(None, slope, sign * piece[1], piece[2])
    finish_anchor = len(anchors) - 1
    advance(150, desc["slope"])
    advance(150, desc["slope"])
    # A steep level starts higher up, so that no part of its slide lies below LOWEST_TRACK.
    lift = max(0.0, LOWEST_TRACK - min(a[1] for a in anchors))
    anchors = [(a[0], round(a[1] + lift, 2), a[2]) for a in anchors]
    return anchors, finish_anchor, straights


# A launched car flies straight ahead and comes down this far on (world units of track); a jump
# pad stands on a straight at least that long, so the flight ends on the slide and not beside a
# bend. The spline rounds a bend off into the straights beside it by about BEND_BLEED.
FLIGHT_RUN = 65.0
BEND_BLEED = 15.0


def place_jumps(desc, track, straights):
    """The jump pads of a level as (fraction of the length, over a gap) pairs: each at its
    described fraction, moved to the nearest spot of a straight with room for the flight."""
    spans = []
    for a0, a1 in straights:
        lo = track.anchor_distance[a0] + BEND_BLEED
        hi = track.anchor_distance[a1] - BEND_BLEED - FLIGHT_RUN
        if hi > lo:
            spans.append((lo, hi))
    pads = []
    for jump in desc.get("jumps", []):
        gap = isinstance(jump, tuple)
        wanted = (jump[1] if gap else jump) * track.length
        if desc.get("tutorial") or not spans:
            pads.append((wanted / track.length, gap))
            continue
        spot = min((min(max(wanted, lo), hi) for lo, hi in spans), key=lambda d: abs(d - wanted))
        pads.append((round(spot / track.length, 4), gap))
    return pads


def sharp_bends(desc):
    return sum(1 for p in desc["course"] if p[0] in (L, R) and p[2] < 70)


# ---------------------------------------------------------------------------------------------
# Scenery beside the track: islands of grass and rock floating beside the slide with trees on
# them, clouds below the track, meadows on hills lower down, and the valley floor far below.
def mesh(name, kind, pos, scale, color, rot=None):
    return obj(name, [comp("MeshRenderer", mesh=kind, color=[round(c, 3) for c in color])], pos=r2(pos), rot=rot, scale=r2(scale))


class Scenery:
    def __init__(self, theme, seed, ground_top):
        self.ground_top = ground_top
        self.t = THEMES[theme]
        self.rng = random.Random(seed)

    def shade(self, color, spread):
        k = 1 + self.rng.uniform(-spread, spread)
        return (min(color[0] * k, 1), min(color[1] * k, 1), min(color[2] * k, 1), 1)

    def tree(self, name, pos, size=1.0):
        rng, t = self.rng, self.t
        if rng.random() < t["pines"]:
            return obj(name, children=[
                mesh("Trunk", "cylinder", (0, 1.5 * size, 0), (0.8, 3 * size, 0.8), (0.45, 0.3, 0.18, 1)),
                mesh("Crown", "capsule", (0, 6 * size, 0), (3.6 * size, 5 * size, 3.6 * size), self.shade(rng.choice(t["trees"]), 0.1)),
            ], pos=r2(pos))
        return obj(name, children=[
            mesh("Trunk", "cylinder", (0, 1.6 * size, 0), (0.7, 3.2 * size, 0.7), (0.5, 0.33, 0.2, 1)),
            mesh("Crown", "sphere", (0, 4.6 * size, 0), (4.2 * size, 3.8 * size, 4.2 * size), self.shade(rng.choice(t["trees"]), 0.08)),
        ], pos=r2(pos))

    def island(self, name, centre, radius):
        rng, t = self.rng, self.t
        items = [mesh("Grass", "cylinder", (0, -0.3, 0), (2 * radius, 0.6, 2 * radius), self.shade(t["grass"], 0.08)),
                 mesh("Rock", "sphere", (0, -0.6 - 0.55 * radius, 0), (1.9 * radius, 1.4 * radius, 1.9 * radius), self.shade(t["rock"], 0.1))]
        for n in range(rng.randint(1, 3)):
            angle, dist = rng.uniform(0, 2 * math.pi), rng.uniform(0, 0.55 * radius)
            items.append(self.tree("Tree%d" % n, (dist * math.cos(angle), 0, dist * math.sin(angle)), rng.uniform(0.7, 1.15)))
        angle = rng.uniform(0, 2 * math.pi)
        boulder = rng.uniform(0.8, 1.6)
        items.append(mesh("Boulder", "sphere", (0.75 * radius * math.cos(angle), 0.2, 0.75 * radius * math.sin(angle)),
                          (boulder * 1.4, boulder, boulder * 1.2), self.shade(t["rock"], 0.08)))
        return obj(name, children=items, pos=r2(centre))

    def cloud(self, name, centre, size):
        puffs = [mesh("Puff%d" % n, "sphere", (dx * size, dy * size, dz * size), (w * size, h * size, w * size), (1, 1, 1, 1))
                 for n, (dx, dy, dz, w, h) in enumerate([(0, 0, 0, 7, 4), (4.5, -0.6, 0.8, 5, 3.2), (-4.2, -0.8, -0.5, 5.5, 3)])]
        return obj(name, children=puffs, pos=r2(centre))

    def meadow(self, name, centre, radius):
        rng, t = self.rng, self.t
        items = [mesh("Hill", "sphere", (0, -0.45 * radius, 0), (2 * radius, 0.9 * radius, 1.6 * radius), self.shade(t["grass"], 0.06)),
                 mesh("Cliff", "sphere", (0, -0.95 * radius, 0), (1.7 * radius, 1.1 * radius, 1.4 * radius), self.shade(t["rock"], 0.08))]
        for n in range(rng.randint(2, 3)):
            angle, dist = rng.uniform(0, 2 * math.pi), rng.uniform(0.2, 0.6) * radius
            items.append(self.tree("Tree%d" % n, (dist * math.cos(angle), 0.02 * radius, dist * 0.8 * math.sin(angle)), rng.uniform(1.2, 1.8)))
        return obj(name, children=items, pos=r2(centre))

    def build(self, track):
        """Scenery along `track`, kept clear of the slide (also where it bends back on itself)."""
        rng, t = self.rng, self.t
        islands, clouds, meadows, valley = [], [], [], []
        count = max(4, int(track.length / 150))
        centre_line = [track.point(k / 200)["position"] for k in range(201)]
        def clear(p, margin):
            return all(math.hypot(p[0] - c[0], p[2] - c[2]) > margin for c in centre_line)
        for i in range(1, count):
            f = i / count
            for side in (-1, 1):
                spot = track.beside(f, side * rng.uniform(18, 24), -1.5 - rng.uniform(0, 3))
                if clear(spot, 15):
                    islands.append(self.island("Island%d%s" % (i, "L" if side < 0 else "R"), spot, rng.uniform(4.5, 6.5)))
            side = rng.choice((-1, 1))
            spot = track.beside(f, side * rng.uniform(30, 70), -rng.uniform(14, 40))
            if clear(spot, 20):
                clouds.append(self.cloud("Cloud%d" % i, spot, rng.uniform(0.8, 1.6)))
            if i % 2 == 0:
                side = rng.choice((-1, 1))
                radius = rng.uniform(18, 26)
                spot = track.beside(f, side * (0.5 * radius + rng.uniform(22, 30)), -rng.uniform(14, 22))
                if clear(spot, radius + 10):
                    meadows.append(self.meadow("Meadow%d" % i, spot, radius))
        xs = [c[0] for c in centre_line]
        zs = [c[2] for c in centre_line]
        for n in range(18):
            x, z = rng.uniform(min(xs) - 300, max(xs) + 300), rng.uniform(min(zs) - 200, max(zs) + 300)
            valley.append(mesh("Field%d" % n, "box", (x, self.ground_top + 0.15 + 0.01 * (n % 10), z),
                               (rng.uniform(40, 140), 0.3, rng.uniform(40, 160)), self.shade(rng.choice(t["fields"]), 0.05),
                               rot=[0, round(rng.uniform(0, 90), 1), 0]))
        for n in range(5):
            x, z = rng.uniform(min(xs) - 250, max(xs) + 250), rng.uniform(min(zs) - 150, max(zs) + 250)
            r = rng.uniform(30, 70)
            valley.append(mesh("Lake%d" % n, "cylinder", (x, self.ground_top + 0.3, z), (2 * r, 0.4, 1.5 * r), t["water"] + (1,)))
        return obj("Scenery", children=[obj("Islands", children=islands), obj("Clouds", children=clouds),
                                       obj("Meadows", children=meadows), obj("Valley", children=valley)])


# ---------------------------------------------------------------------------------------------
def box(name, pos, scale, color, rot=None, children=(), components=()):
    return obj(name, [comp("MeshRenderer", mesh="box", color=list(color))] + list(components), children, pos=pos, rot=rot, scale=scale)


def build_level(index, desc, rig):
    """The object of level `index`. `rig` names the shared objects: player, ai (follower paths),
    race_manager, camera, ground."""
    root = "/Level%d" % index
    anchors, finish_anchor, straights = layout(desc)
    track = Track(anchors, desc["width"], finish_anchor)
    pads = place_jumps(desc, track, straights)
    # The ground under the whole track, GROUND_BELOW under its lowest point.
    xs, zs = [a[0] for a in anchors], [a[2] for a in anchors]
    ground_top = round(min(a[1] for a in anchors) - GROUND_BELOW, 1)
    ground = [round((min(xs) + max(xs)) / 2, 1), ground_top - GROUND_THICKNESS / 2, round((min(zs) + max(zs)) / 2, 1)]
    for a in anchors:
        assert abs(a[0] - ground[0]) < GROUND_HALF[0] - 300 and abs(a[2] - ground[2]) < GROUND_HALF[1] - 300, \
            "level %d: the track leaves the ground's area at %s" % (index, a)
    theme = THEMES[desc["theme"]]
    width = desc["width"]

    # The track's points, in segments of up to five anchors.
    points = anchors[:finish_anchor + 1]
    segments = []
    for s in range(0, len(points), 5):
        name = "Segment%d" % (s // 5 + 1)
        chunk = points[s:s + 5]
        segments.append(obj(name, [comp("WayPoints", waypoints=["%s/Track/%s/P%d" % (root, name, i) for i in range(len(chunk))])],
                            [obj("P%d" % i, pos=list(p)) for i, p in enumerate(chunk)]))

    # The finish line across the last anchor before the run-out, its points past the line and the
    # cars' parking spots: the first over the line drives on furthest, 110 units past it.
    finish_f = track.finish
    def past_line(units): return track.beside(finish_f + units / track.length, 0.0)
    finish = obj("Finish", [
        comp("Finish", finishLineWayPoints=[root + "/FinishLine/F0", root + "/FinishLine/F1"],
             finishLineFinishPositions=[root + "/FinishLine/Spot%d" % k for k in range(1, 7)],
             finishParticle=root + "/Finish/Confetti", raceManager=rig["race_manager"]),
        comp("BoxCollider", isTrigger=True, size=[2 * width + 24, 30, 3], center=[0, 8, 0]),
    ], [
        obj("Confetti", [comp("ParticleEffect", kind="sparks", loop=False, duration=2.5, playOnAwake=False, emissionRate=160,
                              startColor=[1, 0.85, 0.2, 1], startSize=0.35, startSpeed=14, lifetime=1.6)], pos=[0, 9, 0]),
        box("PostLeft", [-width - 1.5, 4, 0], [1, 8, 1], theme["edges"] + (1,)),
        box("PostRight", [width + 1.5, 4, 0], [1, 8, 1], theme["edges"] + (1,)),
        box("Banner", [0, 8.6, 0], [2 * width + 4, 1.6, 0.6], (1, 1, 1, 1)),
    ], pos=list(anchors[finish_anchor]), rot=[0, track.yaw_pitch(finish_f)[1], 0])
    finish_line = obj("FinishLine", children=[obj("F0", pos=list(anchors[-2])), obj("F1", pos=list(anchors[-1]))] +
                      [obj("Spot%d" % k, pos=past_line(110.0 - (k - 1) * 14.0)) for k in range(1, 7)])

    hazards = build_hazards(root, desc, track, pads)
    gaps = [[round(track.length * f + 6, 1), round(track.length * f + 6 + GAP_LENGTH, 1)] for f, gap in pads if gap]

    path = root + "/TrackPath"
    slide = dict(trackPath=path, halfWidth=width, rimHeight=0.9)
    children = [
        obj("GameManager", [comp("GameManager", Paths=["%s/Track/%s" % (root, s["name"]) for s in segments], finish=root + "/Finish",
                                 path=path, cameraManagement=rig["camera"], motionBlur=rig["camera"],
                                 playerPathFollower=rig["player"], aIPathFollower=rig["ai"])]),
        obj("TrackPath", [comp("TrackPath")]),
        obj("TrackSurface", layer=TRACK_LAYER, components=[comp("MeshCollider"), comp("MeshRenderer", color=list(theme["surface"]) + [1]),
                                                             comp("TrackSurface", crossSections=8, step=2.5, gaps=gaps, **slide)]),
        # Paint on the slide: its panels in two tints, dashed lane stripes, coloured bands at the rims.
        obj("TrackPanels", [comp("MeshRenderer", color=list(theme["panels"]) + [1]),
                            comp("TrackMarkings", lanes=[0], stripeWidth=round(2 * width * 0.84, 2), dashLength=9, gapLength=9, lift=0.015,
                                 crossSections=8, meshName="trackPanels", gaps=gaps, **slide)]),
        obj("LaneStripes", [comp("MeshRenderer", color=list(theme["stripes"]) + [1]),
                            comp("TrackMarkings", lanes=[-0.33, 0.33], stripeWidth=0.3, dashLength=4, gapLength=5, lift=0.03,
                                 meshName="laneStripes", gaps=gaps, **slide)]),
        obj("TrackWalls", [comp("MeshRenderer", color=list(theme["walls"]) + [1]),
                           comp("TrackWalls", wallHeight=0.7, thickness=0.5, skirtDepth=2.2, step=2.5, gaps=gaps, **slide)]),
        obj("TrackEdges", [comp("MeshRenderer", color=list(theme["edges"]) + [1]),
                           comp("TrackMarkings", lanes=[-0.93, 0.93], stripeWidth=0.7, dashLength=3, gapLength=3,
                                meshName="trackEdges", gaps=gaps, **slide)]),
        obj("Track", children=segments), finish, finish_line, hazards,
        Scenery(desc["theme"], 100 + index, ground_top).build(track),
    ]
    if desc.get("tutorial"):
        children.append(obj("Tutorial", children=tutorial_pieces.tutorial_objects(track)))
    content = comp("LevelContent", isTutorial=bool(desc.get("tutorial")), MaxSpeed=desc["speed"], aiMaxSpeed=desc["rivals"],
                   # The cars' edges sit beyond the slide's rims, as on the first track (11 for 8).
                   tobogganWidth=round(width * 11 / 8, 2), skyColor=list(theme["sky"]) + [1], groundColor=list(theme["ground"]) + [1], groundPosition=ground,
                   playerPathFollower=rig["player"], player=rig["player"], raceManager=rig["race_manager"],
                   aIPathFollower=rig["ai"], camera=rig["camera"], ground=rig["ground"])
    level = obj("Level%d" % index, [content], children, active=False)
    return level, track


def build_hazards(root, desc, track, pads):
    width = desc["width"]
    items = []
    def aligned(f): return track.yaw_pitch(f)
    for n, (f, _) in enumerate(pads):
        items.append(obj("JumpPad%d" % n, [comp("PlayerJump", canPlayerJump=True, canAiJump=True),
                                          comp("BoxCollider", isTrigger=True, size=[2 * width - 2, 4, 3], center=[0, 1, 0])],
                         [box("Ramp", [0, 0.25, 0], [round(2 * width * 0.56, 2), 0.5, 3], (1, 0.75, 0.1, 1)),
                          box("Arrow", [0, 0.55, 0], [2, 0.2, 2.2], (1, 1, 1, 1))],
                         pos=track.beside(f, 0), rot=aligned(f)))
    for n, f in enumerate(desc.get("nofly", [])):
        items.append(obj("NoFlyZone%d" % n, [comp("NoFlyManager"), comp("BoxCollider", isTrigger=True, size=[3 * width, 20, 140], center=[0, 5, 0])],
                         pos=track.beside(f, 0), rot=aligned(f)))
    for n, f in enumerate(desc.get("crates", [])):
        items.append(obj("Crates%d" % n, children=[
            obj("Crate%d" % k, [comp("MeshRenderer", mesh="box", color=[0.72, 0.45, 0.22, 1]),
                                comp("BoxCollider", isTrigger=False, size=[1, 1, 1]),
                                comp("Rigidbody", mass=1, isKinematic=False, useGravity=True),
                                comp("ObstacleControl", minForce=10)],
                pos=track.beside(f, lateral * width / 8, 1.2), rot=aligned(f), scale=[1.4, 1.4, 1.4])
            for k, lateral in enumerate((-3.0, 0.5, 3.5))]))
    for n, f in enumerate(desc.get("props", [])):
        name = "Props%d" % n
        xs = [x * width / 8 for x in (-5.0, -2.0, 2.5, 5.5)]
        items.append(obj(name, [comp("ProbsManager", allRigidBodies=["%s/Hazards/%s/Cone%d" % (root, name, k) for k in range(4)]),
                                comp("BoxCollider", isTrigger=True, size=[2 * width, 10, 4], center=[0, 3, 0])],
                         [obj("Cone%d" % k, [comp("MeshRenderer", mesh="cylinder", color=[1, 0.45, 0.1, 1]),
                                             comp("BoxCollider", isTrigger=False, size=[1, 1, 1]),
                                             comp("Rigidbody", mass=0.5, isKinematic=True, useGravity=True)],
                              # Held a hand's breadth over the half-pipe, touching nothing until released.
                              pos=[round(x, 2), round(0.8 + 0.9 * (x / width) ** 2 + 0.15, 3), 1.5], scale=[0.7, 1.6, 0.7])
                          for k, x in enumerate(xs)],
                         pos=track.beside(f, 0), rot=aligned(f)))
    return obj("Hazards", children=items)


def summary(index, desc):
    """The row of level `index` in the table of levels: its name, look, racing length (start to
    finish line) and what stands in the way."""
    anchors, finish_anchor, _ = layout(desc)
    track = Track(anchors, desc["width"], finish_anchor)
    jumps = desc.get("jumps", [])
    return dict(level=index, name=desc["name"], theme=desc["theme"], length=round(track.length * track.finish),
                width=desc["width"], sharp=sharp_bends(desc), jumps=len(jumps),
                gaps=sum(1 for j in jumps if isinstance(j, tuple)), nofly=len(desc.get("nofly", [])),
                crates=len(desc.get("crates", [])), props=len(desc.get("props", [])), rivals=desc["rivals"])


def write_levels(rig):
    """Writes every level's file; returns their file names (relative to content/scenes) and a
    summary row per level for the table of levels."""
    files, rows = [], []
    for index, desc in enumerate(LEVELS):
        level, _ = build_level(index, desc, rig)
        name = "level%02d.json" % index
        open("levels/" + name, "w").write(compact({"objects": [level]}, "Level %d, %s: generated by tools/content/levels.py." % (index, desc["name"])))
        files.append("../levels/" + name)
        rows.append(summary(index, desc))
    return files, rows


def handler(count, rig):
    """The scene's level handler: it keeps the level the player has reached and removes the rest."""
    return obj("LevelHandler", [comp("ORLA_LevelHandler", levelData=["/Level%d" % i for i in range(count)],
                                     gameMainCanvas="/GameCanvas", player=rig["player"], aIObject="/AI", env="/Env")])

# Writes content/scenes/gameplay.json, the race scene. Run it from the content folder.
from scene_json import compact, comp, obj, rect
import lobby_ui
def call(target, method, component=None):
    c={"target":target,"method":method}
    if component: c["component"]=component
    return c
def effect(name, kind, loop=False, duration=1.0, rate=30, color=(1,1,1,1), size=0.3, speed=3, life=0.6, pos=(0,0,0)):
    return obj(name, [comp("ParticleEffect", kind=kind, loop=loop, duration=duration, playOnAwake=False, emissionRate=rate,
                           startColor=list(color), startSize=size, startSpeed=speed, lifetime=life)], pos=list(pos))
def trail(name, pos, color, width=0.25, time=0.6):
    return obj(name, [comp("TrailEffect", emitting=False, time=time, width=width, color=list(color))], pos=list(pos))

import math

# The camera director's far clip after a landing (CameraManagement::kLandFarClip); the race starts
# with the same, so the view does not shrink at the first landing.
GROUND_FAR_CLIP = 250

# ---------------------------------------------------------------------------------------------
# The track: the anchor points of each segment in driving order, then the finish line's points.
SEGMENTS = [
    [(0.0, 0.0, 0.0), (22.59, -14.0, 150.0), (37.28, -28.0, 300.0)],
    [(38.95, -42.0, 450.0), (27.02, -56.0, 600.0), (5.64, -70.0, 750.0), (-17.7, -84.0, 900.0)],
    [(-34.86, -98.0, 1050.0), (-39.85, -112.0, 1200.0), (-30.91, -126.0, 1350.0), (-11.18, -140.0, 1500.0),
     (12.46, -154.0, 1650.0)],
]
FINISH_POINTS = [(31.75, -168.0, 1800.0), (39.94, -182.0, 1950.0)]
ANCHORS = [p for s in SEGMENTS for p in s] + FINISH_POINTS

def sub(a, b): return tuple(x - y for x, y in zip(a, b))
def add(a, b): return tuple(x + y for x, y in zip(a, b))
def mul(a, k): return tuple(x * k for x in a)
def r2(v): return [round(x, 2) for x in v]

def heading(i):
    """Yaw and pitch (degrees) of the track at anchor i, from its neighbours."""
    a, b = ANCHORS[max(i - 1, 0)], ANCHORS[min(i + 1, len(ANCHORS) - 1)]
    d = sub(b, a)
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = -math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
    return yaw, pitch

def right(i):
    yaw, _ = heading(i)
    return (math.cos(math.radians(yaw)), 0.0, -math.sin(math.radians(yaw)))

def on_track(i, lateral=0.0, up=0.0):
    """A point beside anchor i: `lateral` units to the right of the centre line, `up` above it."""
    return r2(add(add(ANCHORS[i], mul(right(i), lateral)), (0.0, up, 0.0)))

def box(name, pos, scale, color, rot=None, children=(), components=()):
    return obj(name, [comp("MeshRenderer", mesh="box", color=list(color))] + list(components), children, pos=pos, rot=rot, scale=scale)

def segment(index, points):
    name = "Segment%d" % (index + 1)
    return obj(name, [comp("WayPoints", waypoints=["/Track/%s/P%d" % (name, i) for i in range(len(points))])],
               [obj("P%d" % i, pos=list(p)) for i, p in enumerate(points)])

FINISH_ANCHOR = len(SEGMENTS[0]) + len(SEGMENTS[1]) + len(SEGMENTS[2]) - 1
def finish_spot(k):
    """Parking spot of the k-th car over the line (k from 1): the first drives on furthest, 110
    units past the line, the sixth 40. AI cars still racing when the player has finished are put
    130 to 139 units behind the player's spot, which must therefore lie before the line."""
    past = 110.0 - (k - 1) * 14.0
    a, b = ANCHORS[FINISH_ANCHOR], FINISH_POINTS[0]
    return r2(add(a, mul(sub(b, a), past / math.dist(a, b))))

fyaw, fpitch = heading(FINISH_ANCHOR)
finish = obj("Finish", [
    comp("Finish", finishLineWayPoints=["/FinishLine/F0", "/FinishLine/F1"],
         finishLineFinishPositions=["/FinishLine/Spot%d" % k for k in range(1, 7)],
         finishParticle="/Finish/Confetti", raceManager="/RaceManager"),
    comp("BoxCollider", isTrigger=True, size=[40, 30, 3], center=[0, 8, 0]),
], [
    obj("Confetti", [comp("ParticleEffect", kind="sparks", loop=False, duration=2.5, playOnAwake=False, emissionRate=160,
                          startColor=[1, 0.85, 0.2, 1], startSize=0.35, startSpeed=14, lifetime=1.6)], pos=[0, 9, 0]),
    # The arch over the line: two posts and a banner.
    box("PostLeft", [-9.5, 4, 0], [1, 8, 1], (0.95, 0.3, 0.35, 1)),
    box("PostRight", [9.5, 4, 0], [1, 8, 1], (0.95, 0.3, 0.35, 1)),
    box("Banner", [0, 8.6, 0], [20, 1.6, 0.6], (1, 1, 1, 1)),
], pos=list(ANCHORS[FINISH_ANCHOR]), rot=[0, round(fyaw, 2), 0])
# The points past the line (world positions): the path's last anchors and the parking spots.
finish_line = obj("FinishLine", children=[obj("F0", pos=list(FINISH_POINTS[0])), obj("F1", pos=list(FINISH_POINTS[1]))] +
                  [obj("Spot%d" % k, pos=finish_spot(k)) for k in range(1, 7)])

def aligned(i):
    yaw, pitch = heading(i)
    return [round(pitch, 2), round(yaw, 2), 0]

# Hazards and boosts, each placed beside an anchor of the track.
JUMP_ANCHOR, CRATES_ANCHOR, NOFLY_ANCHOR, PROPS_ANCHOR = 3, 5, 8, 10
hazards = obj("Hazards", children=[
    obj("JumpPad", [comp("PlayerJump", canPlayerJump=True, canAiJump=True),
                    comp("BoxCollider", isTrigger=True, size=[14, 4, 3], center=[0, 1, 0])],
        [box("Ramp", [0, 0.25, 0], [9, 0.5, 3], (1, 0.75, 0.1, 1)),
         box("Arrow", [0, 0.55, 0], [2, 0.2, 2.2], (1, 1, 1, 1))],
        pos=on_track(JUMP_ANCHOR), rot=aligned(JUMP_ANCHOR)),
    obj("NoFlyZone", [comp("NoFlyManager"), comp("BoxCollider", isTrigger=True, size=[24, 20, 140], center=[0, 5, 0])],
        pos=on_track(NOFLY_ANCHOR), rot=aligned(NOFLY_ANCHOR)),
    obj("Crates", children=[
        obj("Crate%d" % n, [comp("MeshRenderer", mesh="box", color=[0.72, 0.45, 0.22, 1]),
                            comp("BoxCollider", isTrigger=False, size=[1, 1, 1]),
                            comp("Rigidbody", mass=1, isKinematic=False, useGravity=True),
                            comp("ObstacleControl", minForce=10)],
            pos=on_track(CRATES_ANCHOR, lateral, 1.2), rot=aligned(CRATES_ANCHOR), scale=[1.4, 1.4, 1.4])
        for n, lateral in enumerate((-3.0, 0.5, 3.5))]),
    obj("Props", [comp("ProbsManager", allRigidBodies=["/Hazards/Props/Cone%d" % n for n in range(4)]),
                  comp("BoxCollider", isTrigger=True, size=[16, 10, 4], center=[0, 3, 0])],
        [obj("Cone%d" % n, [comp("MeshRenderer", mesh="cylinder", color=[1, 0.45, 0.1, 1]),
                            comp("BoxCollider", isTrigger=False, size=[1, 1, 1]),
                            comp("Rigidbody", mass=0.5, isKinematic=True, useGravity=True)],
             # Each cone hovers a hand's breadth over the half-pipe (height 0.9·(x/8)²): held in place
             # it touches nothing, so the physics never tests it against the track's triangles.
             pos=[x, round(0.8 + 0.9 * (x / 8) ** 2 + 0.15, 3), 1.5], scale=[0.7, 1.6, 0.7])
         for n, x in enumerate((-5.0, -2.0, 2.5, 5.5))],
        pos=on_track(PROPS_ANCHOR), rot=aligned(PROPS_ANCHOR)),
])

# Scenery, so speed and height can be felt: islands of grass and rock floating beside the slide
# with pines, round trees, bushes and boulders on them; clouds drifting below the track; meadows
# on hills below the slide; and far below, the valley floor with its fields and lakes, seen late
# in the race through the haze. Placed by a fixed seed.
import random
rng = random.Random(18)
def mesh(name, kind, pos, scale, color, rot=None):
    return obj(name, [comp("MeshRenderer", mesh=kind, color=[round(c, 3) for c in color])], pos=r2(pos), rot=rot, scale=r2(scale))
def shade(color, spread):
    k = 1 + rng.uniform(-spread, spread)
    return (min(color[0] * k, 1), min(color[1] * k, 1), min(color[2] * k, 1), 1)
PINE_GREENS = [(0.16, 0.48, 0.3), (0.2, 0.55, 0.28), (0.12, 0.4, 0.32)]
LEAF_COLOURS = [(0.45, 0.75, 0.3), (0.95, 0.6, 0.2), (0.9, 0.4, 0.25), (0.65, 0.8, 0.25)]
def pine(name, pos, height=1.0):
    return obj(name, children=[
        mesh("Trunk", "cylinder", (0, 1.5 * height, 0), (0.8, 3 * height, 0.8), (0.45, 0.3, 0.18, 1)),
        mesh("Crown", "capsule", (0, 6 * height, 0), (3.6 * height, 5 * height, 3.6 * height), shade(rng.choice(PINE_GREENS) + (1,), 0.1)),
    ], pos=r2(pos))
def round_tree(name, pos, size=1.0):
    return obj(name, children=[
        mesh("Trunk", "cylinder", (0, 1.6 * size, 0), (0.7, 3.2 * size, 0.7), (0.5, 0.33, 0.2, 1)),
        mesh("Crown", "sphere", (0, 4.6 * size, 0), (4.2 * size, 3.8 * size, 4.2 * size), shade(rng.choice(LEAF_COLOURS) + (1,), 0.08)),
    ], pos=r2(pos))
def island(name, centre, radius):
    """A disc of grass on a rock, with a few trees, a bush and a boulder on top."""
    items = [mesh("Grass", "cylinder", (0, -0.3, 0), (2 * radius, 0.6, 2 * radius), shade((0.42, 0.72, 0.36, 1), 0.08)),
             mesh("Rock", "sphere", (0, -0.6 - 0.55 * radius, 0), (1.9 * radius, 1.4 * radius, 1.9 * radius), shade((0.55, 0.47, 0.42, 1), 0.1))]
    for n in range(rng.randint(1, 3)):
        angle, dist = rng.uniform(0, 2 * math.pi), rng.uniform(0, 0.55 * radius)
        spot = (dist * math.cos(angle), 0, dist * math.sin(angle))
        tree = pine if rng.random() < 0.55 else round_tree
        items.append(tree("Tree%d" % n, spot, rng.uniform(0.7, 1.15)))
    angle = rng.uniform(0, 2 * math.pi)
    items.append(mesh("Bush", "sphere", (0.7 * radius * math.cos(angle), 0.3, 0.7 * radius * math.sin(angle)), (1.8, 1.2, 1.8), shade((0.3, 0.6, 0.3, 1), 0.15)))
    angle += rng.uniform(1.5, 3.5)
    boulder = rng.uniform(0.8, 1.6)
    items.append(mesh("Boulder", "sphere", (0.75 * radius * math.cos(angle), 0.2, 0.75 * radius * math.sin(angle)), (boulder * 1.4, boulder, boulder * 1.2), shade((0.7, 0.68, 0.66, 1), 0.08)))
    return obj(name, children=items, pos=r2(centre))
def cloud(name, centre, size):
    puffs = [mesh("Puff%d" % n, "sphere", (dx * size, dy * size, dz * size), (w * size, h * size, w * size), (1, 1, 1, 1))
             for n, (dx, dy, dz, w, h) in enumerate([(0, 0, 0, 7, 4), (4.5, -0.6, 0.8, 5, 3.2), (-4.2, -0.8, -0.5, 5.5, 3), (1, 1.2, -1.5, 4.5, 3.4)])]
    return obj(name, children=puffs, pos=r2(centre))

islands, clouds = [], []
for i in range(1, len(ANCHORS) - 1):
    for side in (-1, 1):
        lateral = side * rng.uniform(17, 23)
        islands.append(island("Island%d%s" % (i, "L" if side < 0 else "R"), on_track(i, lateral, -1.5 - rng.uniform(0, 3)), rng.uniform(4.5, 6.5)))
    # A second, farther and lower island on one side, every other anchor.
    if i % 2 == 0:
        side = rng.choice((-1, 1))
        islands.append(island("Island%dFar" % i, on_track(i, side * rng.uniform(34, 46), -rng.uniform(8, 16)), rng.uniform(5, 8)))
    side = rng.choice((-1, 1))
    clouds.append(cloud("Cloud%d" % i, on_track(i, side * rng.uniform(28, 70), -rng.uniform(14, 40)), rng.uniform(0.8, 1.6)))

# Meadows: wide hills of grass below the slide on both sides, near enough to show through the
# haze that hides the valley floor, each with fields of other greens and a copse on top.
def meadow(name, centre, radius):
    items = [mesh("Hill", "sphere", (0, -0.45 * radius, 0), (2 * radius, 0.9 * radius, 1.6 * radius), shade((0.44, 0.72, 0.36, 1), 0.06)),
             mesh("Cliff", "sphere", (0, -0.95 * radius, 0), (1.7 * radius, 1.1 * radius, 1.4 * radius), shade((0.6, 0.5, 0.42, 1), 0.08))]
    for n in range(3):
        angle, dist = rng.uniform(0, 2 * math.pi), rng.uniform(0, 0.45 * radius)
        w = rng.uniform(0.3, 0.5) * radius
        items.append(mesh("Field%d" % n, "cylinder", (dist * math.cos(angle), -0.02 * radius, dist * 0.8 * math.sin(angle)),
                          (w * 1.4, 0.05 * radius, w), shade(rng.choice(FIELD_COLOURS) + (1,), 0.05), rot=[0, round(rng.uniform(0, 180), 1), 0]))
    for n in range(rng.randint(2, 4)):
        angle, dist = rng.uniform(0, 2 * math.pi), rng.uniform(0.2, 0.6) * radius
        spot = (dist * math.cos(angle), 0.02 * radius, dist * 0.8 * math.sin(angle))
        items.append((pine if n % 2 else round_tree)("Tree%d" % n, spot, rng.uniform(1.2, 1.8)))
    return obj(name, children=items, pos=r2(centre))
FIELD_COLOURS = [(0.36, 0.66, 0.34), (0.5, 0.76, 0.38), (0.62, 0.78, 0.36), (0.78, 0.76, 0.42), (0.3, 0.56, 0.32)]
# The start stands on a hill of its own, seen below the grid before the first tap.
meadows = [meadow("MeadowStart", (0, -20, 30), 36)]
for i in range(0, len(ANCHORS)):
    for side in (-1, 1):
        radius = rng.uniform(18, 26)
        meadows.append(meadow("Meadow%d%s" % (i, "L" if side < 0 else "R"),
                              on_track(i, side * (0.5 * radius + rng.uniform(20, 28)), -rng.uniform(12, 20)), radius))

# The valley floor's top lies at GROUND_TOP (the ground object of the race scene).
GROUND_TOP = -329.0
def on_floor(x, z, lift=0.0): return [round(x, 1), round(GROUND_TOP + lift, 2), round(z, 1)]
FIELD_COLOURS = [(0.36, 0.66, 0.34), (0.5, 0.76, 0.38), (0.62, 0.78, 0.36), (0.78, 0.76, 0.42), (0.3, 0.56, 0.32)]
valley = []
for n in range(30):
    x, z = rng.uniform(-420, 420), rng.uniform(-300, 2300)
    w, d = rng.uniform(40, 140), rng.uniform(40, 160)
    valley.append(mesh("Field%d" % n, "box", on_floor(x, z, 0.15 + 0.01 * (n % 10)), (w, 0.3, d), shade(rng.choice(FIELD_COLOURS) + (1,), 0.05), rot=[0, round(rng.uniform(0, 90), 1), 0]))
for n in range(8):
    x, z = rng.uniform(-380, 380), rng.uniform(-200, 2200)
    r = rng.uniform(30, 70)
    valley.append(mesh("Lake%d" % n, "cylinder", on_floor(x, z, 0.3), (2 * r, 0.4, 1.5 * r), (0.35, 0.62, 0.92, 1)))
scenery = obj("Scenery", children=[obj("Islands", children=islands), obj("Clouds", children=clouds),
                                   obj("Meadows", children=meadows), obj("Valley", children=valley)])

level = {"objects": [obj("Track", children=[segment(i, s) for i, s in enumerate(SEGMENTS)]), finish, finish_line, hazards, scenery]}
open("levels/track01.json", "w").write(compact(level,
    "The first track: three segments winding downhill, the finish line with its parking spots, the hazards and the scenery."))

# ---------------------------------------------------------------------------------------------
# AI car models: the player's models with an identity, a contact collider and a bump sound.
def read_template(path):
    import json as _json
    text = open(path).read()
    return _json.loads(text.split("\n", 1)[1])

# Cars (bodies, bumpers, models) collide on this layer; the game keeps it apart from the track's.
CAR_LAYER = 8

ANIMALS = ["Fox", "Panda", "Frog", "Penguin"]
for i in range(4):
    template = read_template("prefabs/car_%d.json" % i)
    model = template["object"]
    model["layer"] = CAR_LAYER
    model["components"] = model.get("components", []) + [
        comp("Ai_ID", AiId=i, particleEffects=[{"template": "contact_burst.json"}], particleLifetime=2),
        comp("AudioSource", clip="bump", playOnAwake=False, volume=0.8),
        comp("BoxCollider", isTrigger=False, size=[1.6, 1.1, 2.6], center=[0, 0.6, 0]),
    ]
    open("prefabs/ai_car_%d.json" % i, "w").write(compact(template, "AI car model %d: the %s's toboggan as an opponent." % (i, ANIMALS[i].lower())))

contact = {"object": obj("ContactBurst", [comp("ParticleEffect", kind="sparks", loop=False, duration=0.6, playOnAwake=True,
                                                emissionRate=140, startColor=[1, 0.9, 0.4, 1], startSize=0.22, startSpeed=8, lifetime=0.5)])}
open("prefabs/contact_burst.json", "w").write(compact(contact, "Sparks where an AI car and the player's car touch."))

# ---------------------------------------------------------------------------------------------
# The cars. Each car's body (the root's first child) carries the tag, the solid collider and a
# kinematic rigid body; its bumpers are untagged triggers on the body.
def bumpers(kind):
    field = "movementsComponent"
    return [
        obj("LeftBumper", [comp(kind, type="LeftBumper"), comp("BoxCollider", isTrigger=True, size=[0.5, 1.0, 2.4], center=[-1.15, 0.6, 0])], layer=CAR_LAYER),
        obj("RightBumper", [comp(kind, type="RightBumper"), comp("BoxCollider", isTrigger=True, size=[0.5, 1.0, 2.4], center=[1.15, 0.6, 0])], layer=CAR_LAYER),
        obj("BackBumper", [comp(kind, type="BackBumper"), comp("BoxCollider", isTrigger=True, size=[1.6, 1.0, 0.5], center=[0, 0.6, -1.65])], layer=CAR_LAYER),
    ]

def with_movements(objects, root):
    for o in objects:
        o["components"][0]["fields"]["movementsComponent"] = root
    return objects

def body_effects():
    return [
        trail("BackLight1",(-0.6,0.6,-1.4),(1,0.2,0.25,0.9),0.18,0.4),
        trail("BackLight2",(0.6,0.6,-1.4),(1,0.2,0.25,0.9),0.18,0.4),
        effect("Spark","sparks",loop=True,rate=60,color=(1,0.85,0.3,1),size=0.12,speed=6,life=0.3,pos=(0,0.1,-0.6)),
        effect("DropSpark","burst",duration=0.5,rate=80,color=(1,0.7,0.2,1),size=0.15,speed=7,life=0.4),
        obj("Nos",[comp("ParticleEffect",kind="nitro",loop=True,playOnAwake=True,emissionRate=50,startColor=[0.4,0.7,1,1],startSize=0.35,startSpeed=5,lifetime=0.3)],pos=[0,0.5,-1.6],active=False),
        effect("Dust","dust",duration=0.8,rate=40,color=(0.9,0.85,0.75,0.8),size=0.6,speed=2,life=0.8,pos=(0,0.1,-0.8)),
    ]

# Labels over the cars read as markers on the screen: a bounded size whatever the distance, an
# outline against the white track, and a nearer label wins where two would overlap (none draws
# over the HUD). A rank label fades as its car comes close to the camera.
NAVY = [0.13,0.17,0.32,1]
def rank_label(text, shown=True):
    return obj("RankLabel", [comp("WorldText", text=text, fontSize=11, color=NAVY, faceCamera="/RaceCamera",
                                  outlineColor=[1,1,1,0.95], minScreenHeight=0.026, maxScreenHeight=0.04,
                                  fadeDistance=9, hideDistance=5, keepClear=True)],
               pos=[0,2.4,0], active=shown)

# The marker over the player's car.
def player_marker():
    return obj("PlayerMarker", [comp("WorldText", text="YOU\n\u25bc", fontSize=10, color=[1,0.82,0.2,1], faceCamera="/RaceCamera",
                                     outlineColor=NAVY, minScreenHeight=0.03, maxScreenHeight=0.04, keepClear=True)],
               pos=[0,2.2,0])

car = "/PlayerCar/Car"
player_car = obj("PlayerCar", tag="Player", components=[
    comp("PathFollower", trackPath="/TrackPath", endOfPathInstruction="Stop", speed=5, MaxSpeed=45, acclearionRate=9,
         tobogganWidth=11, ejectionThresold=0.9, ejectionForce=4, flyingSpeed=22, fallSpeed=0, startDistance=4,
         backLight1=car+"/BackLight1", backLight2=car+"/BackLight2", skidMark1=car+"/SkidMark1", skidMark2=car+"/SkidMark2",
         warpEffect=car+"/Warp", spark=car+"/Spark", dropspark=car+"/DropSpark", nos=car+"/Nos", dust=car+"/Dust",
         dead=[car+"/Crash"], Car=car, CameraLookAt="/PlayerCar/CameraLookAt", playerControl="/PlayerCar",
         WingLeft=car+"/WingLeft", WingRight=car+"/WingRight", leftWingTrail=car+"/WingLeft", RightWingTrail=car+"/WingRight"),
    comp("Player", _movements="/PlayerCar", dragControl=0.9, releaseHardness=3, leftRightRotation=9,
         cars=[{"template":"../prefabs/car_%d.json"%i} for i in range(4)], spawnPoint=car+"/SpawnPoint"),
    comp("DistanceCounter", text="/PlayerCar/RankLabel"),
], children=[
    obj("Car", tag="Player", layer=CAR_LAYER, components=[
        comp("BoxCollider", isTrigger=False, size=[1.8,1.2,2.8], center=[0,0.6,0]),
        comp("Rigidbody", isKinematic=True, useGravity=False),
    ], children=[
        obj("SpawnPoint"),
        trail("SkidMark1",(-0.7,0.05,-1.2),(0.1,0.1,0.12,0.8),0.3,1.2),
        trail("SkidMark2",(0.7,0.05,-1.2),(0.1,0.1,0.12,0.8),0.3,1.2),
    ] + body_effects() + [
        obj("Warp",[comp("ParticleEffect",kind="speedLines",loop=True,playOnAwake=True,emissionRate=40,startColor=[1,1,1,0.6],startSize=0.08,startSpeed=30,lifetime=0.4)],pos=[0,1.5,6],active=False),
        effect("Crash","burst",duration=1.0,rate=120,color=(1,0.5,0.2,1),size=0.4,speed=9,life=0.8),
        trail("WingLeft",(-2.4,0.9,-0.2),(1,1,1,0.7),0.12,0.5),
        trail("WingRight",(2.4,0.9,-0.2),(1,1,1,0.7),0.12,0.5),
        player_marker(),
    ] + with_movements(bumpers("PlayerBumper"), "/PlayerCar")),
    obj("CameraLookAt", pos=[0,1,0]),
    # The player's own rank is on the HUD; its label over the car would fill the camera's view.
    rank_label("1st", shown=False),
])

OPPONENT_NAMES = ["Fox", "Panda", "Frog", "Penguin"]
# The same pictures as the menu's characters of those names.
OPPONENT_PICTURES = ["circle_orange", "circle_white", "circle_green", "circle_navy"]
# The starting grid: (start distance, lane) of AiCar1..5; the player starts at 4 on the centre line.
GRID = [(16, -0.45), (16, 0.45), (10, -0.5), (10, 0.5), (22, 0.0)]
def ai_car(n, start, lane):
    name = "AiCar%d" % n
    body = "/%s/Car" % name
    return obj(name, components=[
        comp("AIPathFollower", trackPath="/TrackPath", MaxSpeed=44, startDistance=start, deviation=lane, ejectionThresold=0.9,
             backLight1=body+"/BackLight1", backLight2=body+"/BackLight2", spark=body+"/Spark", dropspark=body+"/DropSpark",
             nos=body+"/Nos", dust=body+"/Dust", fire=body+"/Fire"),
        comp("AI", deviationChangeTimeRange=[2, 4], dragControl=1, _marginFromEjection=0.25, player="/PlayerCar",
             Aicars=[{"template":"../prefabs/ai_car_%d.json"%i} for i in range(4)], aiAnimalsNames=OPPONENT_NAMES,
             aiAnimalsAvatars=OPPONENT_PICTURES, spawnPoint=body+"/SpawnPoint"),
        # The label rides on the car's body, which moves across the track, not on the centre line.
        comp("DistanceCounter", text="/%s/Car/RankLabel" % name),
    ], children=[
        obj("Car", tag="Ai", layer=CAR_LAYER, components=[
            comp("BoxCollider", isTrigger=False, size=[1.8,1.2,2.8], center=[0,0.6,0]),
            comp("Rigidbody", isKinematic=True, useGravity=False),
        ], children=[obj("SpawnPoint")] + body_effects() + [
            obj("Fire",[comp("ParticleEffect",kind="nitro",loop=True,playOnAwake=True,emissionRate=60,startColor=[1,0.45,0.1,1],startSize=0.5,startSpeed=4,lifetime=0.35)],pos=[0,0.8,-1.2],active=False),
            rank_label(["1st", "2nd", "3rd", "4th", "5th", "6th"][n]),
        ] + with_movements(bumpers("Bumper"), "/" + name)),
    ])
ai_cars = [ai_car(n + 1, s, lane) for n, (s, lane) in enumerate(GRID)]

# ---------------------------------------------------------------------------------------------
# The screen: gameplay panel, HUD, countdown, pause panel, game-over panel, loading cover.
# White HUD texts carry a dark outline, so they read on the white track as on the sky.
OUTLINE = [0.1,0.14,0.3,0.85]
def label(name, anchor, pos, size, text, font, color=(1,1,1,1), align="MiddleCenter", outline=OUTLINE):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Text", text=text, fontSize=font, color=list(color), alignment=align, outlineColor=outline)])

panel = "/GameCanvas/GameOverPanel"
LEADERBOARD = panel + "/Leaderboard"
NAMES = ["Maple", "Biscuit", "Pepper", "Juniper", "Pickles", "Waffles", "Nutmeg", "Clover", "Pistachio", "Bramble"]
ROW_START_X = 1100
hud = obj("UiManager", [rect((0,0),(1,1)),
    comp("UiManager", playerName="/GameCanvas/UiManager/PlayerName", playerPos="/GameCanvas/UiManager/PlayerPos",
         fillBar="/GameCanvas/GameplayPanel/ProgressBar/Fill", leaders=[LEADERBOARD + "/Row%d" % i for i in range(6)],
         GreenBg="rounded_green", victoryImage=LEADERBOARD + "/Victory", NameList=NAMES)], [
    # The player's name under the rank badge.
    label("PlayerName", (1,1), (-130,-345), (260,70), "You", 48),
    obj("PlayerPosBadge", [rect((1,1),(1,1),(-130,-250),(200,110)), comp("Image", sprite="rounded", color=[0,0,0,0.35])]),
    label("PlayerPos", (1,1), (-130,-250), (200,110), "1st", 72),
    # Above the bottom banner (150 px), which would otherwise cover it.
    obj("SkipLevel", [rect((1,0),(1,0),(-150,240),(240,100)), comp("Image", sprite="rounded", color=[1,1,1,0.85]),
                      comp("Button", onClick=[call("/RaceManager","SkipLevel")])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="SKIP", fontSize=44, color=[0.2,0.25,0.35,1], alignment="MiddleCenter")])]),
])

# The leaderboard of the game-over panel, over its dimmed background: opaque rows with each car's
# place, name and finish time (the winner's from the start, the others' gap to it).
ROW_TEXT = [0.2,0.25,0.35,1]
leaderboard = obj("Leaderboard", [rect((0.5,0.5),(0.5,0.5),(0,-40),(860,900))], [
    obj("Victory", [rect((0.5,1),(0.5,1),(0,60),(600,120)), comp("Image", sprite="panel_gold", color=[1,1,1,1])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="VICTORY!", fontSize=72, color=[1,1,1,1], alignment="MiddleCenter",
                                             outlineColor=[0.6,0.38,0.05,0.9])])], active=False),
] + [obj("Row%d" % i, [rect((0.5,1),(0.5,1),(0,-70 - 125*i),(800,110)), comp("Image", sprite="rounded", color=[1,1,1,1])], [
        obj("Place", [rect((0,0.5),(0,0.5),(80,0),(120,100)), comp("Text", text="%d" % (i+1), fontSize=56, color=ROW_TEXT, alignment="MiddleCenter")]),
        obj("Name", [rect((0,0.5),(0,0.5),(360,0),(400,100)), comp("Text", text="", fontSize=52, color=ROW_TEXT, alignment="MiddleLeft")]),
        obj("Time", [rect((1,0.5),(1,0.5),(-150,0),(240,100)), comp("Text", text="", fontSize=44, color=ROW_TEXT, alignment="MiddleRight")]),
    ], pos=[ROW_START_X, 0, 0]) for i in range(6)])

game_over = obj("GameOverPanel", [rect((0,0),(1,1)),
    comp("GameOverPanelControl", useBGColor=True, useFailBanner=True, useBanner=True, useTextUI=False,
         BGImage=panel+"/Background", BGColor=[0.05,0.1,0.2,0.55], HiddenNextButton=panel+"/HiddenNext",
         tapToNextText=panel+"/TapToNext", NextButton=panel+"/NextButton", HomeBtn=panel+"/HomeButton",
         CompleteButtonSprite="pill_green", FailButtonSprite="pill_orange", NextButtonText=panel+"/NextButton/Label",
         LevelStatePanel=panel+"/LevelState", CompleteBannerSprite="panel_gold", FailBannerSprite="panel_grey",
         LevelStateText=panel+"/LevelState/Label", FailBanner=panel+"/FailBanner", gameOverSoundSource=panel,
         winSounds=["winSting"], failSounds=["failSting"],
         # Once the race is over its skip button goes; the race HUD goes as the panel comes in.
         hiddenAtEnd=["/GameCanvas/UiManager/SkipLevel"],
         hiddenOnReveal=["/GameCanvas/GameplayPanel/Home"] + ["/GameCanvas/UiManager/" + n for n in ("PlayerName", "PlayerPosBadge", "PlayerPos")]),
    comp("AudioSource", playOnAwake=False, volume=0.9)], [
    obj("Background", [rect((0,0),(1,1)), comp("Image", color=[0.05,0.1,0.2,0.55])]),
    leaderboard,
    # The banner is drawn at a fifth of its size; its caption stays on one line.
    obj("LevelState", [rect((0.5,0.5),(0.5,0.5),(0,700),(3800,800)), comp("Image", sprite="panel_gold", color=[1,1,1,1])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="level \n completed!", fontSize=330, color=ROW_TEXT, alignment="MiddleCenter", singleLine=True)])]),
    obj("FailBanner", [rect((0.5,0.5),(0.5,0.5),(0,400),(860,260)), comp("Image", sprite="rounded", color=[0.85,0.25,0.3,1])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="OOPS!", fontSize=110, color=[1,1,1,1], alignment="MiddleCenter")])]),
    obj("TapToNext", [rect((0.5,0.2),(0.5,0.2),(0,0),(900,120)), comp("Text", text="tap to continue", fontSize=64, color=[1,1,1,1], alignment="MiddleCenter")]),
    obj("HiddenNext", [rect((0,0),(1,1)), comp("Image", color=[0,0,0,0]), comp("Button", onClick=[call(panel,"OnNextButtonPressed")])]),
    obj("NextButton", [rect((0.5,0.22),(0.5,0.22),(0,0),(560,160)), comp("Image", sprite="pill_green", color=[1,1,1,1]),
                       comp("Button", onClick=[call(panel,"OnNextButtonPressed")])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="Next Match", fontSize=68, color=[1,1,1,1], alignment="MiddleCenter")])]),
    obj("HomeButton", [rect((0.5,0.1),(0.5,0.1),(0,0),(300,110)), comp("Image", sprite="rounded", color=[1,1,1,0.85]),
                       comp("Button", onClick=[call("/GameCanvas","Home")])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="HOME", fontSize=48, color=[0.2,0.25,0.35,1], alignment="MiddleCenter")])]),
])

canvas = obj("GameCanvas", components=[
    rect((0,0),(1,1)), comp("Canvas"),
    comp("GameCanvasControl", gameplayPanelControl="/GameCanvas/GameplayPanel", gameOverPanelControl=panel,
         PausePanel="/GameCanvas/PausePanel", loading="/GameCanvas/Loading"),
], children=[
    obj("GameplayPanel", [rect((0,0),(1,1)),
        comp("GameplayPanelControl", useLevelNumber=True, useProgressBar=True, useTapControlTutorial=True,
             levelNumberText="/GameCanvas/GameplayPanel/LevelText", progressBar="/GameCanvas/GameplayPanel/ProgressBar",
             progressFillBar="/GameCanvas/GameplayPanel/ProgressBar/Fill",
             tapToPlayText="/GameCanvas/GameplayPanel/TapToPlay/Label", TapToplay="/GameCanvas/GameplayPanel/TapToPlay",
             handTutorialControl="/GameCanvas/GameplayPanel/HandTutorial")], [
        obj("LevelText", [rect((0.5,1),(0.5,1),(0,-140),(700,110)), comp("Text", text="level 1", fontSize=72, color=[1,1,1,1], alignment="MiddleCenter", outlineColor=OUTLINE)]),
        obj("ProgressBar", [rect((0.5,1),(0.5,1),(0,-240),(500,36)), comp("Image", sprite="rounded", color=[0,0,0,0.35])], [
            obj("Fill", [rect((0,0),(1,1)), comp("Image", sprite="rounded", color=[1,0.8,0.2,1], fillAmount=0, fillMethod="Horizontal")])]),
        obj("TapToPlay", [rect((0,0),(1,1)), comp("Image", color=[0,0,0,0]), comp("Button"),
                          comp("PointerDownHandler", onPointerDown=[call("/GameCanvas","OnTouched")])], [
            obj("Label", [rect((0.5,0.3),(0.5,0.3),(0,0),(900,140)), comp("Text", text="TAP TO PLAY", fontSize=96, color=[1,1,1,1], alignment="MiddleCenter", outlineColor=OUTLINE)])]),
        obj("Home", [rect((0,1),(0,1),(90,-90),(130,130)), comp("Image", sprite="circle", color=[1,1,1,0.85]),
                     comp("Button", onClick=[call("/GameCanvas","Home")])], [
            obj("Icon", [rect((0,0),(1,1)), comp("Text", text="HOME", fontSize=34, color=[0.2,0.25,0.35,1], alignment="MiddleCenter")])]),
        # The hand-slider hint, for levels that teach the drag instead of the tap; hidden here.
        obj("HandTutorial", [rect((0.5,0.22),(0.5,0.22),(0,0),(700,200)),
                             comp("HandTutorialControl", Hand="/GameCanvas/GameplayPanel/HandTutorial/Hand",
                                  HandSlider="/GameCanvas/GameplayPanel/HandTutorial/Slider")], [
            obj("Slider", [rect((0,0.5),(1,0.5),(0,0),(0,40)), comp("Image", sprite="pill", color=[1,1,1,0.6])]),
            obj("Hand", [rect((0.5,0.5),(0.5,0.5),(0,0),(120,120)), comp("Image", sprite="circle", color=[1,0.85,0.7,1])]),
        ], active=False),
    ]),
    hud,
    # The countdown: a badge in the sky between the HUD and the player's car, out of sight while
    # the pause panel is up.
    obj("Timer", [rect((0.5,0.8),(0.5,0.8),(0,0),(380,220)), comp("Timer", counter="/GameCanvas/Timer/Count", bg="/GameCanvas/Timer/Bg",
                                                                    coveredBy="/GameCanvas/PausePanel")], [
        obj("Bg", [rect((0,0),(1,1)), comp("Image", sprite="panel_orange", color=[1,1,1,1])], active=False),
        obj("Count", [rect((0,0),(1,1)), comp("Text", text="", fontSize=150, color=[1,1,1,1], alignment="MiddleCenter", outlineColor=[0.55,0.25,0.05,0.9])]),
    ]),
    obj("PausePanel", [rect((0,0),(1,1)), comp("Image", color=[0.05,0.08,0.15,0.75]), comp("CanvasGroup", alpha=0),
                       comp("PointerDownHandler", onPointerDown=[call("/PlayerCar","OnPausePanelPointerDown","Player")])], [
        obj("Title", [rect((0.5,0.6),(0.5,0.6),(0,0),(900,160)), comp("Text", text="PAUSED", fontSize=120, color=[1,1,1,1], alignment="MiddleCenter")]),
        obj("Hint", [rect((0.5,0.5),(0.5,0.5),(0,0),(900,100)), comp("Text", text="touch to carry on", fontSize=56, color=[1,1,1,0.9], alignment="MiddleCenter")]),
        obj("ResumeButton", [rect((0.5,0.35),(0.5,0.35),(0,0),(520,150)), comp("Image", sprite="rounded", color=[0.25,0.8,0.4,1]),
                             comp("Button", onClick=[call("/GameCanvas","RemuseGame")])], [
            obj("Label", [rect((0,0),(1,1)), comp("Text", text="RESUME", fontSize=72, color=[1,1,1,1], alignment="MiddleCenter")])]),
    ]),
    game_over,
    obj("Loading", [rect((0,0),(1,1)), comp("Image", color=[0.1,0.5,0.9,1])], [
        obj("Label", [rect((0.5,0.5),(0.5,0.5),(0,0),(900,140)), comp("Text", text="loading…", fontSize=80, color=[1,1,1,1], alignment="MiddleCenter")])], active=False),
])

camera = obj("RaceCamera", tag="MainCamera", pos=[0,6,-12], components=[
    # The far clip of the ground view, as the camera director sets it after every landing.
    comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=GROUND_FAR_CLIP, backgroundColor=[0.55,0.8,1,1]),
    comp("VirtualCamera", follow="/PlayerCar/CameraLookAt", lookAt="/PlayerCar/CameraLookAt", followOffset=[0,4.5,-10], yawDamping=0.35,
         positionDamping=0.1, fieldOfView=60, farClipPlane=GROUND_FAR_CLIP),
    comp("MotionBlur", active=False, intensity=0.4),
    comp("CameraManagement", virtualCamera="/RaceCamera", cameraNoise="/RaceCamera", followRig="/RaceCamera"),
])

scene = {"include": ["../levels/track01.json"], "objects": [
    obj("GameManager", [comp("GameManager", Paths=["/Track/Segment1","/Track/Segment2","/Track/Segment3"], finish="/Finish",
                             path="/TrackPath", cameraManagement="/RaceCamera", motionBlur="/RaceCamera", playerPathFollower="/PlayerCar",
                             aIPathFollower=["/AiCar%d" % n for n in range(1, 6)])]),
    obj("RaceManager", [comp("RaceManager", allDistance=["/PlayerCar"] + ["/AiCar%d" % n for n in range(1, 6)], isTutorial=False)]),
    obj("TrackPath", [comp("TrackPath")]),
    obj("TrackSurface", layer=9, components=[comp("MeshCollider"), comp("MeshRenderer", color=[0.92,0.95,1,1]),
                                             comp("TrackSurface", trackPath="/TrackPath", halfWidth=8, rimHeight=0.9, crossSections=8, step=2.5)]),
    # Paint on the track: the slide's panels in two tints of ice, dashed lane stripes over them,
    # and coloured bands along both rims.
    obj("TrackPanels", [comp("MeshRenderer", color=[0.84,0.9,0.99,1]),
                        comp("TrackMarkings", trackPath="/TrackPath", halfWidth=8, rimHeight=0.9, lanes=[0],
                             stripeWidth=13.5, dashLength=9, gapLength=9, lift=0.015, crossSections=8,
                             meshName="trackPanels")]),
    obj("LaneStripes", [comp("MeshRenderer", color=[0.62,0.76,0.95,1]),
                        comp("TrackMarkings", trackPath="/TrackPath", halfWidth=8, rimHeight=0.9, lanes=[-0.33, 0.33],
                             stripeWidth=0.3, dashLength=4, gapLength=5, lift=0.03, meshName="laneStripes")]),
    # The slide's walls along both rims, and its body below them.
    obj("TrackWalls", [comp("MeshRenderer", color=[0.3,0.62,0.98,1]),
                       comp("TrackWalls", trackPath="/TrackPath", halfWidth=8, rimHeight=0.9, wallHeight=0.7, thickness=0.5,
                            skirtDepth=2.2, step=2.5)]),
    obj("TrackEdges", [comp("MeshRenderer", color=[0.95,0.35,0.4,1]),
                       comp("TrackMarkings", trackPath="/TrackPath", halfWidth=8, rimHeight=0.9, lanes=[-0.93, 0.93],
                            stripeWidth=0.7, dashLength=3, gapLength=3, meshName="trackEdges")]),
    player_car] + ai_cars + [camera, canvas,
    # The race music; contacts between cars duck it for a moment.
    obj("track", [comp("AudioSource", clip="musicLoop", loop=True, playOnAwake=True, volume=0.5)]),
    # The countdown's beeps, the player's launches and landings, the slide's rumble, and the clicks
    # of every button on the screen.
    obj("RaceSounds", [comp("RaceSounds", countdown="/GameCanvas/Timer", car="/PlayerCar",
                            countdownAudio="/RaceSounds/Countdown", effectsAudio="/RaceSounds/Effects",
                            slideAudio="/RaceSounds/Slide")], [
        obj("Countdown", [comp("AudioSource", playOnAwake=False, volume=0.8)]),
        obj("Effects", [comp("AudioSource", playOnAwake=False, volume=0.9)]),
        obj("Slide", [comp("AudioSource", clip="engineHum", loop=True, playOnAwake=False, volume=0)]),
    ]),
    obj("UiSounds", [comp("ButtonClickSound", buttons="/GameCanvas", audio="/UiSounds"),
                     comp("AudioSource", playOnAwake=False, volume=0.7)]),
    obj("Sun", pos=[0,0,0], rot=[50,-30,0]),
    # The ground far below the track: a car that falls off lands here, and the race is lost.
    obj("Ground", [comp("MeshRenderer", mesh="box", color=[0.45,0.74,0.42,1]),
                   comp("BoxCollider", isTrigger=False, size=[1,1,1]),
                   comp("BoxCollider", isTrigger=True, size=[1,30,1], center=[0,15,0]),
                   comp("AudioSource", clip="whoosh", playOnAwake=False),
                   comp("Ground", playerAudio="/Ground")], pos=[0,-330,1000], scale=[3000,2,4200]),
]}
lobby_ui.add_to_race(scene, canvas, ["/AiCar%d" % n for n in range(1, 6)])
open("scenes/gameplay.json","w").write(compact(scene,"The race: one track, six cars, the race camera and the game canvas."))

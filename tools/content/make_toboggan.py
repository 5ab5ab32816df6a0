# Writes content/scenes/toboggan.json, the toboggan mode, and its module and sled templates in
# content/prefabs/. Run it from the content folder.
#
# A module's origin is its downstream end; its end link is its upstream end, where the module
# before it along the track is attached. Its markers P0..P4 run in driving order from the end link
# (P0) to the origin (P4), so neighbouring modules share a joint point, which the generator keeps
# once: a track of n modules has 4n + 1 waypoints.
import math
import scene_json
from scene_json import compact, comp, rect
def obj(name, components=(), children=(), pos=None, rot=None, scale=None, active=True, layer=None, tag=None):
    # Transforms are rounded so the written modules stay short and stable.
    rounded = lambda v, d: None if v is None else [round(x, d) for x in v]
    return scene_json.obj(name, components, children, rounded(pos, 4), rounded(rot, 3), rounded(scale, 4), active, tag, layer)




def box(name, pos, scale, color, rot=None, layer=None, solid=False):
    components = [comp("MeshRenderer", mesh="box", color=list(color))]
    if solid: components.append(comp("BoxCollider", isTrigger=False, size=[1, 1, 1]))
    return obj(name, components, pos=pos, rot=rot, scale=scale, layer=layer)

TRACK_LAYER = 9
HALF_WIDTH = 3.2      # from the centre line to each side of the surface
THICKNESS = 0.4
OVERLAP = 0.3         # each slab reaches this far past its joints, so bends leave no gaps
SNOW = (0.93, 0.96, 1.0, 1)
ICE = (0.72, 0.85, 0.98, 1)

def walk_upstream(segments):
    """Centre-line points from the origin upstream. Each segment is (length, turn, rise): the
    heading (degrees, driving direction) changes by `turn` across it, going upstream, and the
    track climbs by `rise` going upstream. Returns the points in driving order and the heading at
    the upstream end."""
    points = [(0.0, 0.0, 0.0)]
    heading = 0.0
    for length, turn, rise in segments:
        mid = math.radians(heading + turn / 2)
        x, y, z = points[-1]
        points.append((x - math.sin(mid) * length, y + rise, z - math.cos(mid) * length))
        heading += turn
    return list(reversed(points)), heading

def slab(name, a, b, color):
    """A track surface slab from a to b whose top face carries the centre line."""
    d = [b[i] - a[i] for i in range(3)]
    flat = math.hypot(d[0], d[2])
    length = math.hypot(flat, d[1])
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = -math.degrees(math.atan2(d[1], flat))
    # The box's centre sits half its thickness below the centre line, along the slab's own up.
    p, y_ = math.radians(pitch), math.radians(yaw)
    up = (math.sin(p) * math.sin(y_), math.cos(p), math.sin(p) * math.cos(y_))
    mid = [(a[i] + b[i]) / 2 - up[i] * THICKNESS / 2 for i in range(3)]
    return box(name, mid, [2 * HALF_WIDTH, THICKNESS, length + 2 * OVERLAP], color, rot=[pitch, yaw, 0],
               layer=TRACK_LAYER, solid=True), (pitch, yaw, mid, length)

def rails(k, a, b, color):
    """The coloured walls along both sides of one segment (art only, no collider)."""
    out = []
    d = [b[i] - a[i] for i in range(3)]
    flat = math.hypot(d[0], d[2])
    length = math.hypot(flat, d[1])
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = -math.degrees(math.atan2(d[1], flat))
    right = (math.cos(math.radians(yaw)), 0.0, -math.sin(math.radians(yaw)))
    for side, s in (("L", -1), ("R", 1)):
        pos = [(a[i] + b[i]) / 2 + right[i] * s * (HALF_WIDTH + 0.15) for i in range(3)]
        pos[1] += 0.25
        out.append(box("Rail%d%s" % (k, side), pos, [0.3, 0.7, length + 0.3], color, rot=[pitch, yaw, 0]))
    return out

def module(name, segments, rail_color, surface=SNOW, extras=()):
    points, link_heading = walk_upstream(segments)
    children = [obj("Path", children=[obj("P%d" % i, pos=p) for i, p in enumerate(points)]),
                obj("EndLink", pos=points[0], rot=[0, link_heading, 0])]
    surface_objects = []
    for k in range(len(points) - 1):
        s, _ = slab("Surface%d" % k, points[k], points[k + 1], surface if k % 2 == 0 else ICE)
        surface_objects.append(s)
        surface_objects += rails(k, points[k], points[k + 1], rail_color)
    children.append(obj("Art", children=surface_objects + list(extras)))
    return {"object": obj(name, [comp("TobogganModule", pathHolder="/%s/Path" % name, endLink="/%s/EndLink" % name)],
                          children)}

def write(path, template, header):
    open(path, "w").write(compact(template, header))

SEG = 6.0
MODULES = {
    "straight": ("Straight", [(SEG, 0, 0.9)] * 4, (0.3, 0.6, 0.95, 1), "A straight stretch, gently downhill."),
    "bend_left": ("BendLeft", [(SEG, 8, 0.7)] * 4, (0.95, 0.7, 0.15, 1), "A bend to the left (32 degrees), gently downhill."),
    "bend_right": ("BendRight", [(SEG, -8, 0.7)] * 4, (0.55, 0.3, 0.85, 1), "A bend to the right (32 degrees), gently downhill."),
    "steep_drop": ("SteepDrop", [(SEG, 0, 1.0), (SEG, 0, 3.2), (SEG, 0, 3.2), (SEG, 0, 1.0)], (0.95, 0.3, 0.3, 1),
                   "A steep drop between two gentle ends."),
    "bumpy": ("Bumpy", [(SEG, 0, 1.6), (SEG, 0, -0.5), (SEG, 0, 1.6), (SEG, 0, -0.5)], (0.3, 0.75, 0.4, 1),
              "A bumpy stretch: down, up, down, up."),
    "ramp": ("Ramp", [(SEG, 0, -1.2), (SEG, 0, 2.2), (SEG, 0, 2.2), (SEG, 0, 1.2)], (1.0, 0.5, 0.1, 1),
             "A ramp: a long run down and a kicker at its lower end."),
}
for key, (name, segments, color, header) in MODULES.items():
    write("prefabs/toboggan_%s.json" % key, module(name, segments, color), "Toboggan module: " + header)

# The start: a long first stretch, so the sleds placed along it start apart, and a start gate over it.
def gate(name, pos, color, text=None):
    return obj(name, children=[
        box("PostLeft", [-HALF_WIDTH - 0.6, 1.8, 0], [0.5, 3.6, 0.5], color),
        box("PostRight", [HALF_WIDTH + 0.6, 1.8, 0], [0.5, 3.6, 0.5], color),
        box("Banner", [0, 3.7, 0], [2 * HALF_WIDTH + 1.8, 0.8, 0.3], (1, 1, 1, 1)),
    ], pos=pos)
start_points, _ = walk_upstream([(SEG, 0, 0.8), (SEG, 0, 0.8), (SEG, 0, 0.8), (16.0, 0, 1.0)])
write("prefabs/toboggan_start.json",
      module("StartModule", [(SEG, 0, 0.8), (SEG, 0, 0.8), (SEG, 0, 0.8), (16.0, 0, 1.0)], (0.95, 0.35, 0.4, 1),
             # Six units down the first stretch: the sleds start under it and the camera behind them sees it.
             extras=[gate("StartGate", [start_points[0][0], start_points[0][1] - 6.0 / 16.0, start_points[0][2] + 6.0],
                          (0.95, 0.35, 0.4, 1))]),
      "Toboggan module: the start, a long first stretch under the start gate.")

# The end: a flat run-out past the last waypoint, which lies at its end link; its own markers
# never join the track.
end_points = [(0, 0.6, -2.0), (0, 0.3, 8.0), (0, 0.0, 18.0)]
end_art = []
for k in range(2):
    s, _ = slab("Surface%d" % k, end_points[k], end_points[k + 1], SNOW if k == 0 else ICE)
    end_art += [s] + rails(k, end_points[k], end_points[k + 1], (0.95, 0.35, 0.4, 1))
# The finish gate stands just before the last waypoint, so the sleds stop right past it.
end_art.append(gate("FinishGate", [0, 0.8, -4.0], (0.25, 0.75, 0.4, 1)))
end_module = {"object": obj("EndModule", [comp("TobogganModule", pathHolder="/EndModule/Path", endLink="/EndModule/EndLink")], [
    obj("Path", children=[obj("P%d" % i, pos=p) for i, p in enumerate(end_points)]),
    obj("EndLink", pos=end_points[0]),
    obj("Art", children=end_art),
])}
write("prefabs/toboggan_end.json", end_module, "Toboggan module: the end, a flat run-out under the finish gate.")

# The sled: a wooden toboggan with a rider in a red coat. Its origin rides on the track surface.
WOOD, RUNNER, COAT, SKIN, HAT = (0.72, 0.45, 0.22, 1), (0.2, 0.22, 0.28, 1), (0.9, 0.2, 0.25, 1), (1, 0.8, 0.65, 1), (0.2, 0.45, 0.9, 1)
sled = {"object": obj("Sled", [comp("Movements", speed=9, moveHardness=12, rotationHardness=6, tobogganWidth=5.6,
                                    ejectionThresold=0.9, ejectionForce=1.5, flyingSpeed=6, fallSpeed=0.08)], [
    box("RunnerLeft", [-0.5, 0.08, 0], [0.12, 0.16, 2.2], RUNNER),
    box("RunnerRight", [0.5, 0.08, 0], [0.12, 0.16, 2.2], RUNNER),
    box("Deck", [0, 0.26, -0.05], [1.2, 0.2, 2.0], WOOD),
    box("Curl", [0, 0.45, 1.0], [1.2, 0.5, 0.2], WOOD, rot=[-25, 0, 0]),
    obj("Rider", [comp("MeshRenderer", mesh="capsule", color=list(COAT))], pos=[0, 0.95, -0.3], scale=[0.9, 1.1, 0.9]),
    obj("Head", [comp("MeshRenderer", mesh="sphere", color=list(SKIN))], pos=[0, 1.7, -0.25], scale=[0.55, 0.55, 0.55]),
    obj("Hat", [comp("MeshRenderer", mesh="sphere", color=list(HAT))], pos=[0, 1.95, -0.28], scale=[0.45, 0.3, 0.45]),
    # Where the camera aims: down the track ahead of the sled, so the sled sits low on the screen.
    obj("LookAhead", pos=[0, 0, 9]),
])}
write("prefabs/toboggan_sled.json", sled, "Toboggan sled: a wooden toboggan and its rider, driven by Movements.")

# ---------------------------------------------------------------------------------------------
# The scene.

def pine(name, pos, height=1.0):
    return obj(name, children=[
        obj("Trunk", [comp("MeshRenderer", mesh="cylinder", color=[0.45, 0.3, 0.18, 1])], pos=[0, 1.2 * height, 0], scale=[0.6, 2.4 * height, 0.6]),
        obj("Crown", [comp("MeshRenderer", mesh="capsule", color=[0.18, 0.5, 0.3, 1])], pos=[0, 4.5 * height, 0], scale=[2.8, 4.2 * height, 2.8]),
    ], pos=pos)

canvas = obj("TobogganCanvas", [rect((0, 0), (1, 1)), comp("Canvas")], [
    obj("SeedBadge", [rect((0, 1), (0, 1), (230, -110), (380, 110)), comp("Image", sprite="rounded", color=[0, 0, 0, 0.35])], [
        obj("Label", [rect((0, 0), (1, 1)), comp("Text", text="seed", fontSize=52, color=[1, 1, 1, 1], alignment="MiddleCenter")])]),
    obj("MenuButton", [rect((1, 1), (1, 1), (-180, -110), (280, 110)), comp("Image", sprite="rounded", color=[1, 1, 1, 0.9]),
                       comp("Button", onClick=[{"target": "/TobogganRun", "method": "BackToMenu"}])], [
        obj("Label", [rect((0, 0), (1, 1)), comp("Text", text="MENU", fontSize=52, color=[0.2, 0.25, 0.35, 1], alignment="MiddleCenter")])]),
])

camera = obj("TobogganCamera", tag="MainCamera", pos=[0, 50, -40], components=[
    comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=600, backgroundColor=[0.55, 0.8, 1, 1]),
    comp("VirtualCamera", followOffset=[0, 9, -9], yawDamping=0.5, positionDamping=0.15, fieldOfView=60, farClipPlane=600),
])

scene = {"objects": [
    {"template": "../prefabs/toboggan_end.json", "name": "EndModule"},
    obj("TobogganGenerator", [comp("TobogganGenerator", endPoint="/EndModule",
                                   types=[{"template": "../prefabs/toboggan_%s.json" % key} for key in MODULES],
                                   startModule={"template": "../prefabs/toboggan_start.json"}, length=10, AINumber=3,
                                   playerTemplate={"template": "../prefabs/toboggan_sled.json"})]),
    obj("TobogganRun", [comp("TobogganRun", generator="/TobogganGenerator", virtualCamera="/TobogganCamera",
                             seedText="/TobogganCanvas/SeedBadge/Label",
                             # Four lanes 1.4 apart (deviation x tobogganWidth / 2), inside the ejection threshold.
                             lanes=[-0.25, 0.25, -0.75, 0.75])]),
    camera,
    canvas,
    obj("Sun", rot=[50, -30, 0]),
    # The snowfield around the finish, and pines beside the run-out.
    box("Snowfield", [0, -3, 0], [600, 2, 600], (0.9, 0.94, 0.98, 1)),
] + [pine("Pine%d%s" % (i, side), [x, -2, z], 1.0 + 0.15 * i) for i, z in enumerate((0, 8, 16)) for side, x in (("L", -7.0), ("R", 7.0))]}
write("scenes/toboggan.json", scene, "The toboggan mode: a track built at random from modules, and sleds that ride it.")
